/*
 * Connects the scene's model requests to the 3DS readers and the model cache, reporting a failed
 * read as false.
 */
#include "models/ModelReaders.h"

#include "Scene/Object.h"
#include "models/BuildHomeObjectFrom3DS.h"
#include "models/C3DModel.h"
#include "models/C3DSLoader.h"
#include "models/CModelMan.h"

#include <exception>

bool ModelReaders::read3DS(CHomeObject* obj, const char* path)
{
    try {
        buildHomeObjectFrom3DS(obj, path);
        return true;
    } catch (const std::exception&) {
        // Anything thrown that is not a std::exception still reaches the caller.
        return false;
    }
}

CDrawableModel* ModelReaders::cachedModel(const QString& path)
{
    return g_modelMan ? g_modelMan->getModel(path) : nullptr;
}

bool ModelReaders::modelTextures(const CObject& obj, CTextureIdTable* ids, int* count)
{
    // Without a reader, ids and count stay untouched.
    if (!obj.modelReader)
        return false;
    obj.modelReader->loadTextures();
    *ids = obj.modelReader->getTextureIds();
    *count = obj.modelReader->getTextureIdCount();
    return true;
}
