#pragma once
#include "texture/ContextEntry.h"

#include <QImage>
#include <QList>
#include <QString>
#include <atomic>

class QOpenGLContext;
class MaterialInfo;

// A picture texture. The picture is decoded once and kept in GL layout; it is
// uploaded lazily, once per GL context, into a mipmapped GL texture (the first bind
// in a context uploads it). Besides the picture it carries the physical tile size
// of the catalogue product it was loaded for.
//
// Holders count their uses with addRef/release; the texture deletes itself at its
// last release. Every GL name it created is deleted in the context that created
// it, with that context current. (GL names are spelt `unsigned int` here so that the
// header needs no GL header.) Loading and use counting may happen on any thread;
// binding and uploading happen on the thread whose context is current.
class CTexture final
{
public:
    // Value of `currentId` before any upload.
    static constexpr unsigned int kNoId = ~0u;

    CTexture();
    ~CTexture();
    CTexture(const CTexture&) = delete;
    CTexture& operator=(const CTexture&) = delete;

    // Reads the picture; the tile size comes from the product the picture is applied for
    // (the default 50 x 50 without one). 0 when loaded, -1 when the picture cannot be read.
    int load(const QString& path, const MaterialInfo* product = nullptr);

    // Uploads the picture into the current context (a new GL name when the context
    // has none yet). Does nothing without a current context. Returns 0.
    int upload();
    // Binds this picture in the current context, uploading it first when the context
    // has none. Does nothing when no context is current.
    void bind();

    int addRef();
    // Drops one use; at 0 the texture destroys itself and 0 is returned.
    int release();
    int useCount() const { return m_useCount.load(); }

    void getTileSize(double* w, double* h) const;
    unsigned int getTextureId() const { return m_currentId; }
    int tileWidth() const { return m_tileWidth; }
    void setTileWidth(int w) { m_tileWidth = w; }
    int tileHeight() const { return m_tileHeight; }
    void setTileHeight(int h) { m_tileHeight = h; }
    void getOffset(double* u, double* v) const;
    int quarterTurns() const { return m_quarterTurns; }
    const QString& path() const { return m_path; }
    const QImage& glImage() const { return m_glImage; }

    // The GL name of this picture in the given context, 0 when it has none.
    unsigned int textureIdIn(QOpenGLContext* context) const;

    // Deletes this picture's GL name in the current context when this texture
    // created it there.
    void deleteCurrentId();
    // Deletes the GL name held for `context` (with that context current) and
    // forgets it.
    void onContextRemoved(QOpenGLContext* context, int key);
    // Editing of the tiling: 1 grow, 2 shrink, 3 shift, 4 turn, 5 drop the GL name.
    void adjust(int op);

    // Physical tile size in centimetres for a product of the given category and
    // sizes in millimetres.
    static void tileSizeFor(const QString& category, double length, double width,
                            double picLength, double picWidth, int* tileW, int* tileH);

private:
    ContextEntry* entryFor(QOpenGLContext* context);
    void shareWithManagedContexts(QOpenGLContext* current);
    void rebuild();
    void forgetName(QOpenGLContext* context, unsigned int name);
    void deleteAllNames();

    QString m_path;
    QList<ContextEntry> m_contextIds;
    std::atomic<int> m_useCount{0};
    QImage m_glImage;
    unsigned int m_currentId = kNoId;
    int m_tileWidth = 10000;
    int m_tileHeight = 10000;
    double m_offsetU = 0.0;
    double m_offsetV = 0.0;
    int m_quarterTurns = 0;
};
