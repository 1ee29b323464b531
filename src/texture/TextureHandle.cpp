/*
 * Takes a use of a texture when a handle is built on it and returns that use in reset, which both
 * the move assignment and the destructor go through.
 */
#include "texture/TextureHandle.h"

#include "texture/Texture.h"
#include "texture/TextureMan.h"

#include <utility>

TextureHandle::TextureHandle(CTexture* texture) : m_texture(texture)
{
    if (m_texture)
        m_texture->addRef();
}

TextureHandle& TextureHandle::operator=(TextureHandle&& other) noexcept
{
    if (this != &other) {
        // The old use goes back first; the new one moves over without addRef.
        reset();
        m_texture = std::exchange(other.m_texture, nullptr);
    }
    return *this;
}

TextureHandle TextureHandle::request(CTextureMan* manager, const QString& path, const MaterialInfo* product)
{
    if (!manager)
        return TextureHandle();
    return TextureHandle(manager->getTexture(path, product));
}

void TextureHandle::reset()
{
    // Emptied first: the release may destroy the texture.
    if (CTexture* texture = std::exchange(m_texture, nullptr))
        texture->release();
}
