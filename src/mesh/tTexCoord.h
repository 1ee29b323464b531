#pragma once

// One texture-coordinate pair of a mesh record.
struct tTexCoord {
    float u = 0.0f;
    float v = 0.0f;
};
