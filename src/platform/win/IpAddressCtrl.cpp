// SPDX-License-Identifier: GPL-3.0-or-later
#include "IpAddressCtrl.h"

#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

CIpAddressCtrl::CIpAddressCtrl(QWidget* parent) : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (int i = 0; i < 4; ++i) {
        if (i > 0) {
            auto* dot = new QLabel(QStringLiteral("."), this);
            dot->setAlignment(Qt::AlignCenter);
            layout->addWidget(dot);
        }
        auto* field = new QLineEdit(this);
        field->setValidator(new QIntValidator(0, 255, field));
        field->setMaxLength(3);
        field->setAlignment(Qt::AlignCenter);
        field->setFrame(false);
        layout->addWidget(field, 1);
        field->installEventFilter(this);
        m_fields[std::size_t(i)] = field;
        // A full field moves on to the next one, as the Windows control does.
        if (i > 0) {
            QLineEdit* previous = m_fields[std::size_t(i - 1)];
            connect(previous, &QLineEdit::textEdited, field,
                    [previous, field](const QString& text) {
                        if (text.size() == 3 && previous->cursorPosition() == 3) {
                            field->setFocus();
                            field->selectAll();
                        }
                    });
        }
    }
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
}

bool CIpAddressCtrl::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) {
        return false;
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Period && key->key() != Qt::Key_Space) {
        return false;
    }
    // A point moves on to the next field with its text selected, so that typing
    // "127.0.0.1" over an address replaces it field by field. Right after a full field moved
    // on by itself (its text all selected) the point is taken as that move.
    for (int i = 0; i < 3; ++i) {
        QLineEdit* field = m_fields[std::size_t(i)];
        if (watched == field && !field->text().isEmpty() && !field->hasSelectedText()) {
            m_fields[std::size_t(i + 1)]->setFocus();
            m_fields[std::size_t(i + 1)]->selectAll();
        }
    }
    return true;
}

void CIpAddressCtrl::SetAddress(std::uint32_t dwAddress) {
    for (int i = 0; i < 4; ++i) {
        m_fields[std::size_t(i)]->setText(QString::number((dwAddress >> (24 - 8 * i)) & 0xFF));
    }
}

int CIpAddressCtrl::GetAddress(std::uint32_t& dwAddress) const {
    dwAddress = 0;
    int filled = 0;
    for (int i = 0; i < 4; ++i) {
        const QString text = m_fields[std::size_t(i)]->text();
        const unsigned octet = text.isEmpty() ? 0u : std::min(255u, text.toUInt());
        filled += text.isEmpty() ? 0 : 1;
        dwAddress |= std::uint32_t(octet) << (24 - 8 * i);
    }
    return filled;
}

void CIpAddressCtrl::ClearAddress() {
    for (QLineEdit* field : m_fields) {
        field->clear();
    }
}
