/*
 * Draws a carpet as one quad that lies in a room or hangs on a wall face. rectangle() derives the
 * four corners from the parent at each call, so a moved parent needs no update here.
 * drawTextured(), reached through drawPass(), and draw() both build on that result; when it
 * returns false, for instance without a parent, they draw nothing. The texture handle is requested
 * by path in setTexture() and dropped in releaseTexture().
 */
#include <GL/glew.h>

#include "Scene/Carpet.h"

#include "texture/Texture.h"
#include "texture/TextureMan.h"
#include "Scene/ObjectType.h"
#include "Scene/Room.h"
#include "Scene/Wall.h"

CCarpet::CCarpet()
{
    setCategory(CategoryCarpet);
    setKind(KindCarpet);
}

CCarpet::~CCarpet()
{
    releaseTexture();
}

CVector3* CCarpet::getOffset(CVector3* out) const
{
    if (out)
        *out = m_offset;
    return out;
}

void CCarpet::setTexture(const QString& path, const MaterialInfo* product)
{
    // Only the path is compared: with an unchanged path, a different product requests nothing.
    if (path == m_texturePath)
        return;
    releaseTexture();
    m_texturePath = path;
    m_texture = TextureHandle::request(CTextureMan::instance(), path, product);
}

void CCarpet::releaseTexture()
{
    m_texture.reset();
}

bool CCarpet::rectangle(CVector3 corners[4], CVector3* shift) const
{
    if (!m_parent)
        return false;
    const float w = m_width;
    const float h = m_height;
    *shift = CVector3(0.0f, 0.0f, 0.0f);
    if (m_parent->getKind() == KindRoom) {
        const auto* room = static_cast<const CRoom*>(m_parent);
        CPlanPoint first;
        // count goes in as 1 because first has room for one point, and that point alone anchors
        // the carpet. With first = (100, 200), offset (50, 0, 30), w = 40 and h = 20, x runs from
        // 130 to 170 and z from 220 to 240.
        int count = 1;
        room->getPoints(&count, &first);
        if (count < 1)
            return false;
        const CVector3 c = addVectors(CVector3(float(first.x), 0.0f, float(first.y)), m_offset);
        corners[0] = addVectors(c, CVector3(-w / 2, 1.5f, -h / 2));
        corners[1] = addVectors(c, CVector3(w / 2, 1.5f, -h / 2));
        corners[2] = addVectors(c, CVector3(w / 2, 1.5f, h / 2));
        corners[3] = addVectors(c, CVector3(-w / 2, 1.5f, h / 2));
        return true;
    }
    if (m_parent->getKind() == KindWall) {
        auto* wall = static_cast<CWall*>(m_parent);
        CPlanPoint q[4];
        wall->getCorners(q);
        const CPlanPoint& start = m_side != 0 ? q[0] : q[1];
        const CPlanPoint& end = m_side != 0 ? q[3] : q[2];
        const CVector3 d(float(end.x - start.x), 0.0f, float(end.y - start.y));
        const float length = vectorLength(d);
        // Written as a negation so that a NaN length is rejected as well, before the division.
        if (!(length > 0.0f))
            return false;
        const CVector3 u = divideVector(d, length);
        // Face 1 (q0..q3) takes q0 - q3, face 2 (q1..q2) takes q2 - q1: outward either way.
        const CVector3 across = m_side != 0 ? scaleVector(-1.0f, d) : d;
        // Scaled to a length of 3.5, this normal becomes the shift off the wall face. The corners
        // do not include it; the drawing methods apply it as a translation.
        const CVector3 n = crossProduct(across, CVector3(0.0f, 1.0f, 0.0f));
        // The offset marks the middle of the rectangle: an offset y of 120 with h = 40 gives
        // heights from 100 to 140.
        const CVector3 s = addVectors(m_offset, CVector3(float(start.x), -h / 2, float(start.y)));
        const CVector3 half = scaleVector(w / 2, u);
        // The starting end swaps with the side, so that the picture runs from left to right when
        // seen from where n points.
        if (m_side != 0) {
            corners[0] = addVectors(s, half);
            corners[1] = subtractVectors(s, half);
        } else {
            corners[0] = subtractVectors(s, half);
            corners[1] = addVectors(s, half);
        }
        corners[2] = addVectors(corners[1], CVector3(0.0f, h, 0.0f));
        corners[3] = addVectors(corners[0], CVector3(0.0f, h, 0.0f));
        *shift = scaleVector(3.5f, normalizeVector(n));
        return true;
    }
    return false;
}

void CCarpet::drawQuad(const CVector3 corners[4]) const
{
    static const float tex[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    glBegin(GL_QUADS);
    for (int i = 0; i < 4; ++i) {
        glTexCoord2fv(tex[i]);
        glVertex3f(corners[i].x, corners[i].y, corners[i].z);
    }
    glEnd();
}

void CCarpet::drawPass(int pass)
{
    // Pass 2 is the only one that draws, and only once a texture is held.
    if (pass == 2 && m_texture)
        drawTextured();
}

void CCarpet::drawTextured()
{
    CVector3 corners[4];
    CVector3 shift;
    if (!rectangle(corners, &shift))
        return;
    // rectangle() has succeeded, so m_parent is not null. In a room the shift is zero, so only a
    // wall needs the extra matrix.
    const bool onWall = m_parent->getKind() == KindWall;
    if (onWall) {
        glPushMatrix();
        glTranslatef(shift.x, shift.y, shift.z);
    }
    glDisable(GL_LIGHTING);
    glEnable(GL_TEXTURE_2D);
    if (m_texture)
        m_texture->bind();
    drawQuad(corners);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_LIGHTING);
    if (onWall)
        glPopMatrix();
}

void CCarpet::draw()
{
    CVector3 corners[4];
    CVector3 shift;
    if (!rectangle(corners, &shift))
        return;
    const bool onWall = m_parent->getKind() == KindWall;
    if (onWall) {
        glPushMatrix();
        glTranslatef(shift.x, shift.y, shift.z);
    }
    // Lighting, texturing and colour stay as the caller set them, unlike in drawTextured().
    drawQuad(corners);
    if (onWall)
        glPopMatrix();
}
