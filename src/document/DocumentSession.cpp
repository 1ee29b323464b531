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
    m_previousModels = g_modelMan;
    g_modelMan = m_models.get();
    m_readersInstalled = std::make_unique<ModelSource::Scope>(&m_readers);
    m_house = std::make_unique<CHouse>();
    DocumentLock lock;
    m_previousHouse = g_house;
    g_house = m_house.get();
}

DocumentSession::~DocumentSession()
{
    {
        // Loader threads read g_house under the document lock.
        DocumentLock lock;
        g_house = m_previousHouse;
    }
    m_house.reset();
    m_readersInstalled.reset();
    g_modelMan = m_previousModels;
    m_models.reset();
    m_contexts.reset();
    m_textures.reset();
}
