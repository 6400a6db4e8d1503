// SPDX-License-Identifier: GPL-3.0-or-later
#include "PostMessage.h"

#include <QCoreApplication>
#include <atomic>

namespace {
// Qt's event queue orders a post before its delivery, but with synchronisation that thread
// sanitizers cannot see. This release/acquire pair states the same order where they can.
std::atomic<unsigned> g_postSequence{0};
} // namespace

void AcquirePostedMessages() {
    g_postSequence.load(std::memory_order_acquire);
}

CPostedMessage::CPostedMessage(int nMessage, std::intptr_t wParam, std::intptr_t lParam)
    : QEvent(EventType()), m_nMessage(nMessage), m_wParam(wParam), m_lParam(lParam) {}

QEvent::Type CPostedMessage::EventType() {
    static const QEvent::Type type = QEvent::Type(QEvent::registerEventType());
    return type;
}

void PostMessage(QObject* pTarget, int nMessage, std::intptr_t wParam, std::intptr_t lParam) {
    auto* message = new CPostedMessage(nMessage, wParam, lParam);
    g_postSequence.fetch_add(1, std::memory_order_release);
    QCoreApplication::postEvent(pTarget, message);
}
