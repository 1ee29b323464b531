#include "Scene/SceneMan.h"

CSceneMan g_sceneMan;
