#pragma once
#include "platform/Singleton.h"

#include <QList>
#include <QMutex>
#include <QString>

class CTexture;
class MaterialInfo;
class QOpenGLContext;

// The registry of picture textures. Every request makes, loads and registers a
// new texture (one per request, not one per path), so that every object textured
// from the same picture gets a GL name of its own. The registry holds one use of
// each texture it lists. Requests come from the GUI thread and from the house
// loader threads; the registry is locked, and a texture requested without a
// current GL context is uploaded by its first bind.
class CTextureMan : public cSingleton<CTextureMan>
{
public:
    CTextureMan();
    virtual ~CTextureMan();

    static CTextureMan* instance() { return cSingleton<CTextureMan>::instance(); }

    // A new texture for the picture at `path`, registered, or null when the path is
    // empty or the picture cannot be read. Its tile size comes from `product`, the
    // catalogue product the picture is applied for (the default size for null).
    CTexture* getTexture(const QString& path, const MaterialInfo* product = nullptr, int flag = 0);
    // Drops the registry's use of every texture and empties the registry.
    void releaseAll();
    // Drops the registry's use of a registered texture and forgets it.
    void releaseTexture(CTexture* texture);
    // Forgets the first texture registered with `path`, without releasing it.
    void removeByPath(const QString& path);

    // Uploads every registered texture into the current context. Returns 0.
    int onContextAdded();
    // Deletes every registered texture's GL name in `context`.
    void onContextRemoved(QOpenGLContext* context, int key);

    int textureCount() const;
    QList<CTexture*> textures() const;
    bool isRegistered(const CTexture* texture) const;
    QString pathOf(const CTexture* texture) const;

private:
    struct Entry
    {
        CTexture* texture = nullptr;
        int count = 1;
        QString path;
        int flag = 0;
    };

    mutable QMutex m_mutex;
    QList<Entry> m_entries;
};

// The texture manager the document session installed (null while there is none).
inline constexpr cSingletonHandle<CTextureMan> g_textureMan{};
