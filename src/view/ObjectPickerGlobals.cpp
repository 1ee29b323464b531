// The program's furniture picker, made before main() (no GL). It is reached only through
// g_objectPicker / CObjectPicker::instance().
#include "view/ObjectPicker.h"

namespace {
CObjectPicker programObjectPicker;
}

// Beside the object, so that every program asking for the instance has it.
CObjectPicker* CObjectPicker::instance()
{
    return cSingleton<CObjectPicker>::instance();
}
