#include "PostMessage.h"

#include <QCoreApplication>

CPostedMessage::CPostedMessage(int nMessage, std::intptr_t wParam, std::intptr_t lParam)
    : QEvent(EventType()), m_nMessage(nMessage), m_wParam(wParam), m_lParam(lParam) {}

QEvent::Type CPostedMessage::EventType() {
    static const QEvent::Type type = QEvent::Type(QEvent::registerEventType());
    return type;
}

void PostMessage(QObject* pTarget, int nMessage, std::intptr_t wParam, std::intptr_t lParam) {
    QCoreApplication::postEvent(pTarget, new CPostedMessage(nMessage, wParam, lParam));
}
