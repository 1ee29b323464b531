#pragma once

// Settings of the start-up, from the environment:
//
//   TESSALY_SPLASH_SECONDS  seconds of each of the splash screen's five steps (default 1;
//                           0 lets tests start the window at once)
//
// A value that is not a whole number from 0 to 60 is ignored and the default is used.
namespace StartupSettings
{
inline constexpr unsigned long kDefaultSplashStepSeconds = 1;
unsigned long splashStepSeconds();
} // namespace StartupSettings
