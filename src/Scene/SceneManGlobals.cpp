// The program's scene manager, made before main() (no GL, no house yet). It is reached only
// through g_sceneMan / CSceneMan::instance().
#include "Scene/SceneMan.h"

namespace {
CSceneMan programSceneMan;
}

// Beside the object, so that every program asking for the instance has it.
CSceneMan* CSceneMan::instance()
{
    return cSingleton<CSceneMan>::instance();
}
