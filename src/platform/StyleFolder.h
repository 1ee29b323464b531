#pragma once
#include <QString>

// The style folder of the window's pictures and style sheet, relative to the working
// folder and without a trailing separator ("./style/Corvida"). Users join file names
// with "/" or put it in for "%1" in style-sheet templates. It lies this low because the
// view's floating panels take their pictures from it as well as the window does.
extern const QString g_styleDir;
