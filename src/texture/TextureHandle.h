#pragma once
#include <QString>

class CTexture;
class CTextureMan;
class MaterialInfo;

// One use of a texture of the texture manager, held by the surface that shows it. The use
// is taken when the texture is requested and given back exactly once: when the handle is
// reset, assigned another texture or destroyed. Handles move and never copy. The texture
// lives on after its manager has gone, for as long as a handle holds it.
class TextureHandle
{
public:
    TextureHandle() = default;
    ~TextureHandle() { reset(); }
    TextureHandle(TextureHandle&& other) noexcept : m_texture(other.m_texture) { other.m_texture = nullptr; }
    TextureHandle& operator=(TextureHandle&& other) noexcept;
    TextureHandle(const TextureHandle&) = delete;
    TextureHandle& operator=(const TextureHandle&) = delete;

    // A new texture of `manager` for the picture at `path`, its tile size from `product`
    // (the default size without one). Empty without a manager or when the picture cannot be
    // read.
    static TextureHandle request(CTextureMan* manager, const QString& path, const MaterialInfo* product);

    CTexture* get() const { return m_texture; }
    CTexture* operator->() const { return m_texture; }
    explicit operator bool() const { return m_texture != nullptr; }

    // Gives the use back (once) and empties the handle.
    void reset();

private:
    explicit TextureHandle(CTexture* texture);

    CTexture* m_texture = nullptr;
};
