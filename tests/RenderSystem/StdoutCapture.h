#pragma once
#include <cstdio>
#include <gtest/gtest.h>
#include <string>

// Runs `f` and returns what it wrote to standard output.
template <typename F>
std::string capturedStdout(F&& f)
{
    std::fflush(stdout);
    ::testing::internal::CaptureStdout();
    f();
    std::fflush(stdout);
    return ::testing::internal::GetCapturedStdout();
}

// Death tests look at standard error; the renderer's fatal messages go to
// standard output, so the dying statement sends one to the other first.
#define TESSALY_STDOUT_TO_STDERR()                                                                     \
    do {                                                                                               \
        std::fflush(stdout);                                                                           \
        dup2(fileno(stderr), fileno(stdout));                                                          \
    } while (0)
