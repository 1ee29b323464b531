#include "models/ModelReaderCache.h"

#include "models/C3DSLoader.h"

#include "platform/NativePath.h"

ModelReaderCache& ModelReaderCache::instance()
{
    static ModelReaderCache cache;
    return cache;
}

std::shared_ptr<C3DSLoader> ModelReaderCache::reader(const char* path)
{
    NativePath::FileIdentity file;
    // A file that cannot be found is read anyway, so that it fails the usual way.
    const bool found = NativePath::identify(QByteArray(path ? path : ""), &file);
    if (found) {
        if (std::shared_ptr<C3DSLoader> kept = find(file.canonical, file.size, file.modifiedNs))
            return kept;
    }

    // Read outside the lock: a failing file shows its warning box, which may wait for the GUI
    // thread, and other files should not wait for this one.
    auto fresh = std::make_shared<C3DSLoader>();
    fresh->load(path);
    fresh->loadTextures();
    if (!found)
        return fresh;

    std::lock_guard<std::mutex> lock(m_mutex);
    Entry& entry = m_entries[file.canonical];
    // Another thread may have read the same file meanwhile: one reader serves both.
    if (std::shared_ptr<C3DSLoader> other = entry.reader.lock()) {
        if (entry.size == file.size && entry.modifiedNs == file.modifiedNs)
            return other;
    }
    entry.size = file.size;
    entry.modifiedNs = file.modifiedNs;
    entry.reader = fresh;
    forgetUnused();
    return fresh;
}

std::shared_ptr<C3DSLoader> ModelReaderCache::find(const QByteArray& key, qint64 size, qint64 modifiedNs)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_entries.find(key);
    if (found == m_entries.end() || found->second.size != size || found->second.modifiedNs != modifiedNs)
        return nullptr;
    return found->second.reader.lock();
}

void ModelReaderCache::forgetUnused()
{
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if (it->second.reader.expired())
            it = m_entries.erase(it);
        else
            ++it;
    }
}

int ModelReaderCache::readersInUse() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    int n = 0;
    for (const auto& entry : m_entries)
        n += entry.second.reader.expired() ? 0 : 1;
    return n;
}
