// Process-wide objects of the scene code; they exist before main() runs.
#include "platform/WorkingFolder.h"

QString g_currentDir;
