#include "Scene/SceneMan.h"

CSceneMan g_sceneMan;

// Beside g_sceneMan, so that every program asking for the instance has the object.
CSceneMan* CSceneMan::instance()
{
    return cSingleton<CSceneMan>::instance();
}
