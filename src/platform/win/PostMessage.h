// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Posted window messages: an event carrying wParam and lParam, always queued, never sent, and
// safe to post from any thread.

#include <QEvent>
#include <cstdint>

class QObject;

class CPostedMessage : public QEvent {
public:
    CPostedMessage(int nMessage, std::intptr_t wParam, std::intptr_t lParam);
    static QEvent::Type EventType();

    int m_nMessage;
    std::intptr_t m_wParam;
    std::intptr_t m_lParam;
};

void PostMessage(QObject* pTarget, int nMessage, std::intptr_t wParam, std::intptr_t lParam);
// Called by the receiver before it reads a posted message (see PostMessage.cpp).
void AcquirePostedMessages();
