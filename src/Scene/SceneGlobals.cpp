// Process-wide objects of the scene code; they exist before main() runs.
#include "Scene/WorkingFolder.h"

QString g_currentDir;
