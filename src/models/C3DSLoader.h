#pragma once
#include "Scene/TextureIdTable.h"

#include <QCoreApplication>
#include <QImage>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class PageArena;
class tModel;

// State of one chunk of a 3DS file while it is read.
struct tChunkState {
    std::uint16_t id = 0;
    // The whole chunk, its 6-byte header included.
    std::uint32_t length = 0;
    // Bytes of the chunk consumed so far.
    std::uint32_t bytesRead = 0;
};

// Reads one 3DS model file (the Autodesk chunk format) into a mesh model record: meshes with
// vertices, triangles, texture coordinates and per-face materials, the material records, one unit
// normal per vertex, and the whole model fitted into a unit box around the origin with y up.
// Then it prepares one texture per material picture.
//
// The file is treated as hostile: every chunk must fit its parent and the file, every count must
// fit the bytes present, every face must name existing vertices, and nesting is bounded. A file
// that breaks any of this fails like any other unreadable model. A file or a model beyond the
// bounds of models/ModelLimits.h is refused (its own box and text, naming the file) before
// anything is made from it; a file beyond the size bound before it is read.
//
// Failures show a warning box (through WarningBox, so a loader thread never touches a widget) and
// throw std::runtime_error carrying the box's text.
//
// Textures: loadTextures can run on any thread. It finds each picture in the model's folder
// (ignoring letter case, as old files name them in upper case), decodes it once, and uploads it
// into a mipmapped GL texture only when a GL context is current on the calling thread. A loader
// thread therefore only decodes; the texture pass on the GUI thread calls loadTextures again to
// upload. Pictures that are already uploaded are not made again. One reader may serve every scene
// object made from its file (see ModelReaderCache): the texture calls are safe from any thread.
class C3DSLoader
{
    Q_DECLARE_TR_FUNCTIONS(C3DSLoader)

public:
    // Entries of the texture table that every model gets; models with more materials get one
    // entry per material.
    static constexpr int TextureTableSize = 100;
    // Chunks nest at most this deep; deeper files are refused.
    static constexpr int MaxNesting = 64;
    // Files from this size on are large enough for their arrays to share one arena of 2 MB
    // pages.
    static constexpr std::size_t ArenaFileSize = 256 * 1024;

    C3DSLoader();
    ~C3DSLoader();
    C3DSLoader(const C3DSLoader&) = delete;
    C3DSLoader& operator=(const C3DSLoader&) = delete;

    // Reads the file (a path in the local 8-bit encoding) into `model`.
    void load(const char* path);
    // The same from bytes already in memory; `path` stands for the file (messages, texture folder).
    void loadFromMemory(const unsigned char* data, std::size_t size, const char* path);

    // Prepares the texture of every material that names a picture, and gives every material
    // record its texture slot (its own number) and the picture's full path. Once done, a later
    // call only uploads the pictures still waiting (when a GL context is current).
    void loadTextures();
    // Decodes the picture at `picturePath` (a stand-in 128 x 128 dark blue picture when it cannot
    // be read) for `slot` and, with a GL context current, uploads it into a new mipmapped texture
    // whose name goes into table[slot]. False when no texture could be prepared.
    bool loadTexture(CTextureIdTable& table, const char* picturePath, int slot);

    // The table of GL texture names, indexed by material number, shared with the scene object.
    CTextureIdTable getTextureIds() const { return m_textureIds; }
    // Entries of the table in use: one more than the highest slot that has a texture, so that
    // deleting this many names from the start of the table frees every one of them.
    int getTextureIdCount() const;
    // Slots whose picture is decoded but not yet uploaded into GL.
    int pendingUploadCount() const;

    // The model being read; the scene object built from it shares it.
    std::shared_ptr<tModel> model;

private:
    class Parser;
    friend class Parser;

    [[noreturn]] void fail(const QString& title, const QString& text);
    void computeNormals();
    void fitIntoUnitBox();
    // A new mipmapped GL texture of a picture in GL layout, bound; 0 when none was made.
    static unsigned int uploadPicture(const QImage& picture);

    // Smallest and largest x, y, z over every vertex.
    float m_boxMin[3];
    float m_boxMax[3];

    // Guards the texture state below: readers are shared between threads.
    mutable std::recursive_mutex m_textureMutex;
    CTextureIdTable m_textureIds;
    int m_textureIdCount = 0;
    // True once every material's picture has been looked for and decoded.
    bool m_texturesPrepared = false;
    // Decoded pictures waiting for a GL context, by slot.
    std::vector<QImage> m_pictures;
    // Fresh memory for a large model's arrays while it is read.
    std::shared_ptr<PageArena> m_arena;
};
