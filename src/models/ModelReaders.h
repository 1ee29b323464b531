#pragma once
#include "Scene/ModelSource.h"

// The scene's model source as the program has it: 3DS files through
// buildHomeObjectFrom3DS, cached models through the model cache g_modelMan.
class ModelReaders : public ModelSource
{
public:
    bool read3DS(CHomeObject* obj, const char* path) override;
    // Null while there is no model cache.
    CDrawableModel* cachedModel(const QString& path) override;
    bool modelTextures(const CObject& obj, CTextureIdTable* ids, int* count) override;
};
