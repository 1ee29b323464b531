#pragma once
#include "texture/ContextEntry.h"
#include "platform/Singleton.h"

#include <QList>
#include <QMutex>

class QOpenGLContext;

// The GL contexts that share the program's textures: a context added here receives
// every registered texture, and the textures' names in a removed context are
// deleted. The program itself draws all textures in the 3D view's context and
// registers none.
class CContextManager : public cSingleton<CContextManager>
{
public:
    CContextManager();
    virtual ~CContextManager();

    static CContextManager* instance() { return cSingleton<CContextManager>::instance(); }

    // 0 when the context is already listed with this key; otherwise lists it,
    // uploads every registered texture into it (with it current) and returns 1.
    int addContext(QOpenGLContext* context, int key);
    // 1 when the context was listed with this key (its textures' names in it are
    // then deleted), 0 when it was not.
    int removeContext(QOpenGLContext* context, int key);

    // The listed contexts (entries whose value is the key), as they are now.
    QList<ContextEntry> contexts() const;

private:
    mutable QMutex m_mutex;
    QList<ContextEntry> m_contexts;
};

// The context manager the document session installed (null while there is none).
inline constexpr cSingletonHandle<CContextManager> g_contextManager{};
