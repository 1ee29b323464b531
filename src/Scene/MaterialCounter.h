#pragma once
#include <atomic>

// Running number of the generated material names "Mtl_%d": 0 at start, never reset. The GUI
// thread and the house loader threads both name materials, so numbers are taken with
// fetch_add (one or a block at a time) and no two materials ever get the same number.
extern std::atomic<int> g_materialCounter;
