#pragma once
// The channel table's grid control. For now an empty frame in its place; the grid itself comes
// with the channel table.

#include <QFrame>

class CVSFlexGrid : public QFrame {
public:
    explicit CVSFlexGrid(QWidget* parent = nullptr) : QFrame(parent) {
        setFrameShape(QFrame::StyledPanel);
        setAutoFillBackground(true);
        setBackgroundRole(QPalette::Base);
    }
};
