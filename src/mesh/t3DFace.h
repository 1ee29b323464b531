#pragma once

// One triangle of a mesh record. Edge k runs from vertexIndex[k] to vertexIndex[(k + 1) % 3].
// The shadow code fills neighbour, plane and lit; the builders create faces with all of them 0.
// Plain data, trivially copyable: face arrays may be copied byte for byte. Kept small (48 bytes):
// a model holds one per triangle, and fresh memory is the dearest part of reading a model.
struct t3DFace {
    int vertexIndex[3] = {0, 0, 0};
    // Per edge: 0 when no neighbouring face is known, else the neighbour's face index + 1.
    int neighbour[3] = {0, 0, 0};
    // a, b, c, d of a*x + b*y + c*z + d = 0; (a, b, c) is the unnormalised face normal.
    float plane[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    // Whether the light being processed sees the face (written by the shadow renderer).
    bool lit = false;
    // Material record of the face; 0 unless a face group names the face.
    int materialIndex = 0;
};

// The 3DS reader's name for the same record.
using tMeshFace = t3DFace;
