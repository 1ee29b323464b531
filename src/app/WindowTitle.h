#pragma once
#include <QString>

// The main window's title: the product name, blanks that grow with the window's width
// (floor(width / 9) + 1 of them, none for a negative width), then the house name.
namespace WindowTitle
{
int blankCount(int windowWidth);
QString compose(const QString& productName, int windowWidth, const QString& houseName);
} // namespace WindowTitle
