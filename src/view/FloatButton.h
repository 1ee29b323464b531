#pragma once
#include <QString>

class QPushButton;
class QWidget;

// The picture buttons of the floating panels: flat, 20 x 20, with a tool tip and the
// pictures N-4.png (normal) and N-5.png (hover, open) of the style folder's "floatui"
// folder. `joiner` separates the three style rules (the panels differ in it).
QPushButton* makeFloatButton(QWidget* parent, const QString& toolTip, int picture,
                             const QString& joiner = QStringLiteral(" "));

// The style sheet of such a button, with the style folder put in for every "%1".
QString floatButtonStyle(int picture, const QString& joiner);
