/*
 * Snapshots the drawing list's pointers, then turns one object's decoded pictures into GL textures
 * per upload() call, checking the object against the live list first.
 */
#include "Scene/TexturePass.h"

#include "Scene/DocumentLock.h"
#include "Scene/ModelSource.h"
#include "Scene/Object.h"
#include "Scene/ObjectType.h"
#include "Scene/SceneMan.h"
#include "platform/FrameRequests.h"

#include <algorithm>

TexturePass::TexturePass()
{
    DocumentLock lock;
    const auto& list = g_sceneMan->objectListRef();
    m_objects.assign(list.begin(), list.end());
}

bool TexturePass::showsModelPictures(const CObject* obj)
{
    // A window counts in whatever category, a door only as a building element.
    return obj->getCategory() == CategoryFurniture
           || (obj->getCategory() == CategoryBuildingElement && obj->getKind() == KindDoor)
           || obj->getKind() == KindWindow;
}

bool TexturePass::upload(int index, const std::function<void()>& makeCurrent)
{
    if (index < 0 || index >= count())
        return false;
    CObject* obj = m_objects[size_t(index)];
    DocumentLock lock;
    // Events may have removed it from the design since the pass was made.
    const auto& list = g_sceneMan->objectListRef();
    // Compares addresses only: obj may be gone by now, so it is not dereferenced until found.
    if (std::find(list.begin(), list.end(), obj) == list.end())
        return false;
    ModelSource* source = ModelSource::current();
    if (!source || !showsModelPictures(obj) || !obj->modelReader)
        return false;
    // Comes after the checks, so a skipped object switches no context, and before modelTextures(),
    // which makes the textures.
    if (makeCurrent)
        makeCurrent();
    CTextureIdTable ids;
    int made = 0;
    if (!source->modelTextures(*obj, &ids, &made))
        return false;
    obj->textureIds = ids;
    obj->textureCount = made;
    FrameRequests::request();
    return true;
}
