/*
 * Makes, lists and gives up the picture textures, with one mutex guarding the list. getTexture
 * decodes and uploads before it takes the lock, and releaseAll and releaseTexture call release
 * after dropping it, so that work stays outside. The context methods work inside the lock instead,
 * since a listed texture must not vanish midway.
 */
#include "texture/TextureMan.h"

#include "texture/Texture.h"

#include <algorithm>


CTextureMan::CTextureMan() : cSingleton<CTextureMan>(this) {}

CTextureMan::~CTextureMan()
{
    releaseAll();
}

CTexture* CTextureMan::getTexture(const QString& path, const MaterialInfo* product, int flag)
{
    if (path.isEmpty())
        return nullptr;
    // Decoding needs no lock; the texture is nobody else's until registered.
    auto* texture = new CTexture;
    // Nobody holds a use yet, so a failed load is deleted directly and not through release.
    if (texture->load(path, product) != 0) {
        delete texture;
        return nullptr;
    }
    // The count goes from 0 to 1 here; a TextureHandle built on the result makes it 2.
    texture->addRef(); // the registry's use
    texture->upload(); // only with a current context (never on a loader thread)
    Entry entry;
    entry.texture = texture;
    entry.path = path;
    entry.flag = flag;
    QMutexLocker lock(&m_mutex);
    m_entries.append(entry);
    return texture;
}

void CTextureMan::releaseAll()
{
    QList<Entry> entries;
    {
        QMutexLocker lock(&m_mutex);
        // The list is empty before the first release, so no other thread can find a texture here
        // that is about to go.
        entries.swap(m_entries);
    }
    for (const Entry& e : entries)
        e.texture->release();
}

void CTextureMan::releaseTexture(CTexture* texture)
{
    if (!texture)
        return;
    {
        QMutexLocker lock(&m_mutex);
        const auto it = std::find_if(m_entries.begin(), m_entries.end(),
                                     [&](const Entry& e) { return e.texture == texture; });
        // An unlisted texture is left alone: a second call must not drop a use that belongs to a
        // handle.
        if (it == m_entries.end())
            return;
        m_entries.erase(it);
    }
    texture->release();
}

void CTextureMan::removeByPath(const QString& path)
{
    if (path.isEmpty())
        return;
    QMutexLocker lock(&m_mutex);
    const auto it = std::find_if(m_entries.begin(), m_entries.end(),
                                 [&](const Entry& e) { return e.path == path; });
    if (it != m_entries.end())
        m_entries.erase(it);
}

int CTextureMan::onContextAdded()
{
    // The lock keeps the registry's uses, and so the textures, alive meanwhile.
    QMutexLocker lock(&m_mutex);
    // The new context must already be current: upload does nothing without one.
    for (const Entry& e : m_entries)
        e.texture->upload();
    return 0;
}

void CTextureMan::onContextRemoved(QOpenGLContext* context, int key)
{
    QMutexLocker lock(&m_mutex);
    for (const Entry& e : m_entries)
        e.texture->onContextRemoved(context, key);
}

int CTextureMan::textureCount() const
{
    QMutexLocker lock(&m_mutex);
    return int(m_entries.size());
}

QList<CTexture*> CTextureMan::textures() const
{
    QMutexLocker lock(&m_mutex);
    QList<CTexture*> list;
    list.reserve(m_entries.size());
    for (const Entry& e : m_entries)
        list.append(e.texture);
    return list;
}

bool CTextureMan::isRegistered(const CTexture* texture) const
{
    QMutexLocker lock(&m_mutex);
    return std::any_of(m_entries.begin(), m_entries.end(),
                       [&](const Entry& e) { return e.texture == texture; });
}

QString CTextureMan::pathOf(const CTexture* texture) const
{
    QMutexLocker lock(&m_mutex);
    for (const Entry& e : m_entries) {
        if (e.texture == texture)
            return e.path;
    }
    // Registered paths are never empty, so an empty result means the texture is not listed.
    return QString();
}
