#pragma once
#include <QPointer>
#include <cstdint>

class QOpenGLContext;

// One GL context with a value that belongs to it: in a texture the GL name held
// in that context, in the context manager a caller-chosen key.
struct ContextEntry
{
    QOpenGLContext* context = nullptr;
    // Becomes null when the context is destroyed, so that a dead context (or a new
    // one at the same address) is never taken for the one recorded here.
    QPointer<QObject> alive;
    uint32_t value = 0;
    // True when this entry's GL name was generated in this context (and so must be
    // deleted there); false for a name shared from another context of the group.
    bool created = false;

    bool isAlive() const { return !alive.isNull(); }
};
