#include "Scene/DocumentLock.h"

std::recursive_mutex& DocumentLock::mutex()
{
    // Never destroyed: static objects (the scene manager among them) may still take the
    // lock while the program ends.
    static std::recursive_mutex* const lock = new std::recursive_mutex;
    return *lock;
}
