/*
 * Keeps a mutex-guarded list of GL contexts, each paired with a caller's key, and tells the
 * texture manager when one joins or leaves. Both changes edit the list under the lock, release it
 * and only then notify, because CTexture::upload reads the list back through contexts() and QMutex
 * is not recursive.
 */
#include "texture/ContextManager.h"

#include "texture/GLContextGuard.h"
#include "texture/TextureMan.h"


CContextManager::CContextManager() : cSingleton<CContextManager>(this) {}

CContextManager::~CContextManager() = default;

int CContextManager::addContext(QOpenGLContext* context, int key)
{
    if (!context)
        return 0;
    ContextEntry entry;
    entry.context = context;
    entry.alive = CGLContextGuard::track(context);
    entry.value = uint32_t(key);
    {
        QMutexLocker lock(&m_mutex);
        m_contexts.removeIf([](const ContextEntry& e) { return !e.isAlive(); });
        for (const ContextEntry& e : m_contexts) {
            if (e.context == context && e.value == uint32_t(key))
                return 0;
        }
        m_contexts.append(entry);
    }
    // The textures are uploaded into the new context, which is made current for it.
    CGLContextGuard::runWith(context, entry.alive, [] {
        if (CTextureMan* textures = CTextureMan::instance())
            textures->onContextAdded();
    });
    // Reports the listing, not the upload, which may still be queued to the context's thread.
    return 1;
}

int CContextManager::removeContext(QOpenGLContext* context, int key)
{
    bool found = false;
    {
        QMutexLocker lock(&m_mutex);
        for (auto it = m_contexts.begin(); it != m_contexts.end(); ++it) {
            if (it->context == context && it->value == uint32_t(key)) {
                // A destroyed context is unlisted as well but counts as not found, since its GL
                // names went with it.
                found = it->isAlive();
                m_contexts.erase(it);
                break;
            }
        }
    }
    if (!found)
        return 0;
    if (CTextureMan* textures = CTextureMan::instance())
        textures->onContextRemoved(context, key);
    return 1;
}

QList<ContextEntry> CContextManager::contexts() const
{
    QMutexLocker lock(&m_mutex);
    return m_contexts;
}
