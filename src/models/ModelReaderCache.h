#pragma once
#include <QByteArray>
#include <QtGlobal>

#include <cstddef>
#include <map>
#include <memory>
#include <mutex>

class C3DSLoader;

// The 3DS readers in use, one per model file: every scene object made from a file shares its
// reader, so the file is parsed and its pictures decoded (and later uploaded) once, however many
// pieces use it. The cache only looks at readers; each goes with the last object that holds it,
// and its pictures and textures with it. A file changed on disk (size or time) gets a new reader.
// Files are told apart by their names' own bytes, never by a decoded text: a model folder copied
// from an older system may carry a name that is not UTF-8, and two such names may decode to the
// same text. Any thread.
class ModelReaderCache
{
public:
    static ModelReaderCache& instance();

    // The reader of the file at `path` (the file system's own bytes) with its textures prepared: the one
    // in use when there is one, else a new one that has read the file. Throws like
    // C3DSLoader::load (after its warning box) when the file cannot be read; nothing is kept then.
    std::shared_ptr<C3DSLoader> reader(const char* path);

    // Files whose reader is still in use.
    int readersInUse() const;

private:
    struct Entry
    {
        qint64 size = -1;
        qint64 modifiedNs = 0;
        std::weak_ptr<C3DSLoader> reader;
    };
    std::shared_ptr<C3DSLoader> find(const QByteArray& key, qint64 size, qint64 modifiedNs);
    void forgetUnused();

    mutable std::mutex m_mutex;
    std::map<QByteArray, Entry> m_entries;   // by canonical path bytes
};
