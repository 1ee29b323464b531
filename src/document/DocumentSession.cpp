#include "document/DocumentSession.h"

#include "Scene/DocumentLock.h"
#include "Scene/House.h"
#include "models/CModelMan.h"
#include "texture/ContextManager.h"
#include "texture/TextureMan.h"

DocumentSession::DocumentSession()
    : m_textures(std::make_unique<CTextureMan>()),
      m_contexts(std::make_unique<CContextManager>()),
      m_models(std::make_unique<CModelMan>())
{
    m_readersInstalled = std::make_unique<ModelSource::Scope>(&m_readers);
    // Loader threads read g_house under the document lock; the house is g_house from the
    // start of its construction.
    DocumentLock lock;
    m_house = std::make_unique<CHouse>();
}

DocumentSession::~DocumentSession()
{
    {
        // Loader threads read g_house under the document lock; it is this house until its
        // destruction ends.
        DocumentLock lock;
        m_house.reset();
    }
    m_readersInstalled.reset();
    m_models.reset();
    m_contexts.reset();
    m_textures.reset();
}
