#pragma once

// The program's start-up, from the application object to the end of the event loop:
// the debug log, the style sheet and icon, the splash screen with its five steps, then
// the main window shown maximised. Returns the event loop's exit code.
int runProgram(int& argc, char** argv);
