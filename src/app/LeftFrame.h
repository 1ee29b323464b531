#pragma once
#include <QFrame>

// The place of the web catalogue panel at the left of the main view: 385 px wide and
// 860 px high (600 on a desktop of 800 px or less), showing its caption until the
// catalogue page itself is built into it.
class LeftFrame : public QFrame
{
    Q_OBJECT

public:
    explicit LeftFrame(QWidget* parent = nullptr);

    // The frame's minimum size for a desktop of the given height.
    static QSize minimumSizeFor(int desktopHeight);
};
