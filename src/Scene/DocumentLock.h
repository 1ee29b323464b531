#pragma once

#include <mutex>

// The house document's lock.
//
// The house-file loader threads, the downloads and the GUI thread share the house
// document, the scene manager's drawing list, the bills and the model use counts. One
// recursive lock guards all of them: a loader thread holds it around each insertion (and
// around room detection), the GUI thread around painting and every edit. It is recursive
// so that an edit may call operations that take it again (the scene manager's list
// operations take it themselves).
//
//     {
//         DocumentLock lock;
//         ... read or change the document ...
//     }
//
// The mutex itself is made on first use, so it is safe to take from static objects and
// from any thread.
class DocumentLock
{
public:
    DocumentLock() : m_guard(mutex()) {}
    DocumentLock(const DocumentLock&) = delete;
    DocumentLock& operator=(const DocumentLock&) = delete;

    static std::recursive_mutex& mutex();

private:
    std::lock_guard<std::recursive_mutex> m_guard;
};
