#pragma once
#include <QString>

// The program's working folder (no trailing separator), written once by the main
// window at start-up. Texture, model and element file paths are built below it.
extern QString g_currentDir;
