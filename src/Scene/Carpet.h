#pragma once
#include "Scene/HomeObject.h"
#include "math/CVector3.h"
#include "texture/TextureHandle.h"

#include <QString>

class CTexture;
class MaterialInfo;

// A textured rectangle laid on a room's floor (a rug, 1.5 cm above the floor) or hung
// on one side of a wall (a picture, 3.5 cm in front of that side), drawn in immediate
// mode relative to its parent. The picture is stretched once over the rectangle.
class CCarpet : public CHomeObject
{
public:
    CCarpet();
    ~CCarpet() override;

    CCarpet(const CCarpet&) = delete;
    CCarpet& operator=(const CCarpet&) = delete;

    // The plain rectangle, without texturing, lighting or binding changes.
    void draw() override;
    // The textured rectangle in pass 2 when there is a texture; nothing otherwise.
    void drawPass(int pass);
    void drawTextured();

    // The room (kind 20) or wall (kind 13) the carpet belongs to; not owned.
    void setParent(CHomeObject* parent) { m_parent = parent; }
    void setParentObject(CHomeObject* parent) { m_parent = parent; }
    CHomeObject* parent() const { return m_parent; }
    void setWidth(float width) { m_width = width; }
    void setHeight(float height) { m_height = height; }
    float width() const { return m_width; }
    float height() const { return m_height; }
    void setOffset(CVector3 offset) { m_offset = offset; }
    CVector3* getOffset(CVector3* out) const;
    void setSide(int side) { m_side = side; }
    int side() const { return m_side; }

    // When path differs from the current one: drops the held texture, stores path and
    // takes (one use of) the texture manager's texture for it, if any, tiled for the
    // product applied (the default tile size without one).
    void setTexture(const QString& path, const MaterialInfo* product = nullptr);
    void releaseTexture();
    QString texturePath() const { return m_texturePath; }
    CTexture* texture() const { return m_texture.get(); }

    // The corners A, B, C, D (texture coordinates (0,0), (1,0), (1,1), (0,1)) and the
    // translation they are drawn with. False for a parent that is neither a room nor a
    // wall (nothing is drawn).
    bool rectangle(CVector3 corners[4], CVector3* shift) const;

private:
    void drawQuad(const CVector3 corners[4]) const;

    QString m_texturePath;
    TextureHandle m_texture;
    CHomeObject* m_parent = nullptr;
    float m_width = 0.0f;
    float m_height = 0.0f;
    CVector3 m_offset{0.0f, 0.0f, 0.0f};
    int m_side = 0;
};
