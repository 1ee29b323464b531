#pragma once
#include "models/ModelReaders.h"

#include <memory>

class CContextManager;
class CHouse;
class CModelMan;
class CTextureMan;

// The open design's document and its managers, installed for the session's lifetime.
//
// The constructor creates, in this order: the texture manager (g_textureMan), the GL context
// manager (g_contextManager), the model cache (g_modelMan) with the model readers installed
// (ModelSource::current()), and the house (g_house); each is its handle's instance from its
// construction on. The destructor destroys them in reverse: the house goes first, while the
// textures and models its objects use still exist, and afterwards every one of those names is
// as it was before the session (null in the program). The main window holds one for its lifetime; tests, tools, benchmarks and fuzz
// targets make one wherever they need a house.
//
//     DocumentSession session;
//     session.house().walls.append(wall);   // g_house == &session.house()
//
// GUI thread: create and destroy it where the GL view lives; nothing of it makes a GL call.
// One session at a time.
class DocumentSession
{
public:
    DocumentSession();
    ~DocumentSession();
    DocumentSession(const DocumentSession&) = delete;
    DocumentSession& operator=(const DocumentSession&) = delete;

    CHouse& house() const { return *m_house; }
    CTextureMan& textures() const { return *m_textures; }
    CContextManager& contexts() const { return *m_contexts; }
    CModelMan& models() const { return *m_models; }

private:
    std::unique_ptr<CTextureMan> m_textures;
    std::unique_ptr<CContextManager> m_contexts;
    std::unique_ptr<CModelMan> m_models;
    ModelReaders m_readers;
    std::unique_ptr<ModelSource::Scope> m_readersInstalled;
    std::unique_ptr<CHouse> m_house;
};
