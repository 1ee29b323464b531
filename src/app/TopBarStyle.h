#pragma once
#include <QString>

// The style sheet of a top-bar picture button: the picture `stem` of the style folder
// in the normal and the pressed state, `stem`-hover in the hover state.
QString topBarButtonStyle(const QString& stem);
// A plain widget's background picture ("%1" stands for the style folder).
QString backgroundStyle(const QString& picture, const char* repeat);
