/*
 * Hands the arguments to runProgram() and returns its result as the exit code.
 */
#include "app/ProgramStart.h"

int main(int argc, char** argv)
{
    return runProgram(argc, argv);
}
