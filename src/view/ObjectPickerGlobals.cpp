// The furniture picker, made before main() (no GL).
#include "view/ObjectPicker.h"

CObjectPicker g_objectPicker;

// Beside g_objectPicker, so that every program asking for the instance has the object.
CObjectPicker* CObjectPicker::instance()
{
    return cSingleton<CObjectPicker>::instance();
}
