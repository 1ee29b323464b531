#pragma once
#include "platform/Seam.h"

#include <QString>

class CHomeObject;
class CObject;
class CTextureIdTable;

// A model of the shared model cache as furniture draws it.
class CDrawableModel
{
public:
    virtual ~CDrawableModel() = default;
    virtual float getSizeX() const = 0;
    virtual float getSizeY() const = 0;
    virtual float getSizeZ() const = 0;
    // Draws the model scaled to size (width, height, depth), or at its own size for null.
    // Needs a current GL context.
    virtual void draw(const float* size = nullptr) const = 0;
};

// How scene objects reach the 3DS readers and the model cache, which sit above the scene
// (models/ModelReaders installs them; the document session does so for the program).
class ModelSource : public InstalledSeam<ModelSource>
{
public:
    virtual ~ModelSource() = default;
    // Reads the 3DS file at path (local 8-bit encoding, '/' separators) into obj. False
    // when the reader rejects the file; obj then keeps what it had.
    virtual bool read3DS(CHomeObject* obj, const char* path) = 0;
    // The cached model of path (relative to the working folder), read on first use; null
    // when it cannot be read.
    virtual CDrawableModel* cachedModel(const QString& path) = 0;
    // Makes the GL textures of the pictures obj's model reader decoded (a GL context must be
    // current) and gives their names and count. False when obj has no reader.
    virtual bool modelTextures(const CObject& obj, CTextureIdTable* ids, int* count)
    {
        (void)obj;
        (void)ids;
        (void)count;
        return false;
    }
};
