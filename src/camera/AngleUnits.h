#pragma once
// Degrees and radians as the cameras convert them (in single precision).
constexpr float kDegToRad = 0.01745329f;
constexpr float kRadToDeg = 57.29578f;
