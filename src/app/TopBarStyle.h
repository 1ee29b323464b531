#pragma once
#include <QString>

// The style sheet of a top-bar picture button: the picture `stem` of the style folder
// in the normal state and in `thirdState` ("pressed", "open"), `stem`-hover in the hover
// state.
QString topBarButtonStyle(const QString& stem, const char* thirdState = "pressed");
// A button's three pictures of the style folder (file names with their extension): the
// normal, the hover and the open state.
QString pictureButtonStyle(const QString& normal, const QString& hover, const QString& open);
// A plain widget's background picture ("%1" stands for the style folder).
QString backgroundStyle(const QString& picture, const char* repeat);
