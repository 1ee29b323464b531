/*
 * Stores a surface's colours, opacity, shininess and texture, and turns them into fixed-function
 * OpenGL state. The setters only change members; apply() or applyColors() sends them, and GL keeps
 * them for later draws until something else is set. Setting a texture stores its name, resolves it
 * to a file under the working folder and asks the texture manager for an object, on which the
 * material takes one use. releaseTexture() gives that use back.
 */
#include <GL/glew.h>

#include "Scene/Material.h"

#include "texture/Texture.h"
#include "texture/TextureMan.h"
#include "platform/TextDecoding.h"
#include "platform/WorkingFolder.h"
#include "math/COLOR.h"
#include "math/VECTOR3D.h"

#include <QDir>
#include <QFileInfo>

#include <cstring>

namespace {

bool isContinuation(unsigned char c)
{
    return (c & 0xC0) == 0x80;
}

// Stores at most MATERIAL3D::maxTextBytes bytes of `src` into `dst`. When the cut falls
// inside a UTF-8 character, the whole character is left out.
void copyText(std::string& dst, const char* src)
{
    if (!src) {
        dst.clear();
        return;
    }
    constexpr size_t kMaxText = MATERIAL3D::maxTextBytes;
    // Looking one byte past the limit tells a text of exactly 255 bytes from a longer one without
    // scanning all of it.
    size_t n = strnlen(src, kMaxText + 1);
    if (n > kMaxText) {
        n = kMaxText;
        const auto* bytes = reinterpret_cast<const unsigned char*>(src);
        // bytes[n] is the first byte dropped; a continuation byte there means the cut splits a
        // character. With a three-byte character starting at 254, n is 255, lead steps back to
        // 254, and 254 + 3 > 255 sets n to 254.
        if (isContinuation(bytes[n])) {
            size_t lead = n;
            while (lead > 0 && isContinuation(bytes[lead]))
                --lead;
            const unsigned char c = bytes[lead];
            const size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
            if (length > 1 && lead + length > n)
                n = lead;
        }
    }
    dst.assign(src, n);
}

void setRgb(float (&term)[4], float r, float g, float b, float a)
{
    term[0] = r;
    term[1] = g;
    term[2] = b;
    term[3] = a;
}

// The texture picture's path below the working folder, or empty when the name
// would leave the texture folder.
QString texturePath(const char* fileName)
{
    // Names come from our own files (UTF-8) or from old files and 3DS models.
    QString name = decodeUtf8OrGb18030(QByteArray(fileName));
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // QDir::filePath returns an absolute name unchanged, so rooted and drive-letter names are
    // refused before joining. Backslashes were turned first so that this test and the split see
    // one separator.
    if (name.startsWith(QLatin1Char('/')) || (name.size() > 1 && name.at(1) == QLatin1Char(':')))
        return QString();
    const QStringList parts = name.split(QLatin1Char('/'));
    // Compared as whole path parts: a name such as a..b.jpg passes, while ../b.jpg is refused.
    if (parts.contains(QStringLiteral("..")))
        return QString();
    const QDir folder(QDir(g_currentDir).filePath(QStringLiteral("model/texture")));
    const QString path = folder.filePath(name);
    if (QFileInfo::exists(path))
        return path;
    // Old models name their pictures in upper-case 8.3 form: find the file
    // whatever the case of its name.
    const QFileInfo info(path);
    const QDir dir = info.dir();
    // Only the last part is matched without case; the folders before it are used as spelt. With no
    // match the path is still returned, so setTexture asks the manager for it anyway.
    const QStringList entries = dir.entryList(QDir::Files);
    for (const QString& entry : entries) {
        if (entry.compare(info.fileName(), Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    }
    return path;
}

float clampedShininess(float value)
{
    // The negated test also catches NaN. GL rejects a shininess outside 0 to 128 and would keep
    // the previous material's value.
    if (!(value > 0.0f))
        return 0.0f;
    return value > 128.0f ? 128.0f : value;
}

} // namespace

MATERIAL3D::MATERIAL3D()
    : name("defmat"), ambient{0.6f, 0.6f, 0.6f, 1.0f}, diffuse{1.0f, 1.0f, 1.0f, 1.0f},
      specular{0.0f, 0.0f, 0.0f, 1.0f}, emission{0.0f, 0.0f, 0.0f, 1.0f}, repeatU(1.0f),
      repeatV(1.0f), textureIndex(0), hasTexture(false), textureObject(nullptr), m_shininess(1.0f),
      m_transparency(1.0f)
{
}

// Names that differ only beyond the 255 bytes kept compare as the same key, as do materials still
// called defmat.
bool MATERIAL3D::operator<(const MATERIAL3D& other) const
{
    return name < other.name;
}

void MATERIAL3D::setName(const char* s)
{
    copyText(name, s);
}

void MATERIAL3D::setDiffusev(const float rgba[4])
{
    if (rgba)
        setRgb(diffuse, rgba[0], rgba[1], rgba[2], rgba[3]);
}

// Sets the stored alpha back to 1, which applyColors() sends; apply() is unaffected, as it takes
// alpha from m_transparency. Call setTransparencyPercent after the colours when the stored alpha
// matters.
void MATERIAL3D::setDiffuse(float r, float g, float b)
{
    setRgb(diffuse, r, g, b, 1.0f);
}

void MATERIAL3D::setAmbient(float r, float g, float b)
{
    setRgb(ambient, r, g, b, 1.0f);
}

void MATERIAL3D::setSpecular(float r, float g, float b)
{
    setRgb(specular, r, g, b, 1.0f);
}

void MATERIAL3D::setEmission(float r, float g, float b)
{
    setRgb(emission, r, g, b, 1.0f);
}

void MATERIAL3D::setAmbientVector(const VECTOR3D& v)
{
    setRgb(ambient, v.x, v.y, v.z, 1.0f);
}

void MATERIAL3D::setSpecularVector(const VECTOR3D& v)
{
    setRgb(specular, v.x, v.y, v.z, 1.0f);
}

void MATERIAL3D::setEmissionVector(const VECTOR3D& v)
{
    setRgb(emission, v.x, v.y, v.z, 1.0f);
}

void MATERIAL3D::setDiffuseColor(const COLOR& c)
{
    setRgb(diffuse, c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a);
}

void MATERIAL3D::setAmbientColor(const COLOR& c)
{
    setRgb(ambient, c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a);
}

void MATERIAL3D::setSpecularColor(const COLOR& c)
{
    setRgb(specular, c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a);
}

float MATERIAL3D::setShininess(float s)
{
    const float previous = m_shininess;
    m_shininess = s;
    return previous;
}

float MATERIAL3D::setTransparencyPercent(float p)
{
    const float previous = m_transparency;
    // 40 gives 0.4; 150 gives 1.5 and is cut to 1 below.
    float opacity = p / 100.0f;
    if (!(opacity == opacity)) // NaN from a broken file: opaque
        opacity = 1.0f;
    if (opacity < 0.0f)
        opacity = 0.0f;
    if (opacity > 1.0f)
        opacity = 1.0f;
    m_transparency = opacity;
    ambient[3] = opacity;
    diffuse[3] = opacity;
    specular[3] = opacity;
    return previous;
}

void MATERIAL3D::setTexture(const char* fileName, const MaterialInfo* product)
{
    copyText(texture, fileName);
    // The old pointer is dropped without release(), so a holder that owns a use calls
    // releaseTexture() first.
    textureObject = nullptr;
    if (texture.empty() || !g_textureMan)
        return;
    const QString path = texturePath(fileName);
    if (path.isEmpty())
        return;
    textureObject = g_textureMan->getTexture(path, product);
    if (textureObject)
        textureObject->addRef();
}

void MATERIAL3D::releaseTexture()
{
    if (textureObject)
        textureObject->release();
    textureObject = nullptr;
}

void MATERIAL3D::setTextureRepeat(float u, float v)
{
    repeatU = u;
    repeatV = v;
}

// Without a texture name u and v are left untouched, so the caller must not rely on them when has
// is false.
void MATERIAL3D::getTextureRepeat(bool& has, float& u, float& v) const
{
    has = !texture.empty();
    if (has) {
        u = repeatU;
        v = repeatV;
    }
}

void MATERIAL3D::apply() const
{
    const float a[4] = {ambient[0], ambient[1], ambient[2], m_transparency};
    const float d[4] = {diffuse[0], diffuse[1], diffuse[2], m_transparency};
    const float s[4] = {specular[0], specular[1], specular[2], m_transparency};
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, a);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, d);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, s);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, clampedShininess(m_shininess * 128.0f));
    if (!texture.empty()) {
        glEnable(GL_TEXTURE_2D);
        if (textureObject)
            textureObject->bind();
    } else {
        // GL keeps texturing on from the previous material, so an untextured one must switch it
        // off.
        glDisable(GL_TEXTURE_2D);
    }
    glEnable(GL_LIGHTING);
    glShadeModel(GL_SMOOTH);
}

// Leaves texturing, lighting and the shade model as they are. A shininess of 1 is sent as 1 here
// but as 128 by apply().
void MATERIAL3D::applyColors() const
{
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, diffuse);
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, ambient);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, specular);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, clampedShininess(m_shininess));
}

// Replaces what an earlier apply() left in GL, texturing included, so the object does not inherit
// the previous material.
void applyDefaultMaterial()
{
    const float ambient[4] = {0.2f, 0.2f, 0.2f, 1.0f};
    const float diffuse[4] = {0.8f, 0.8f, 0.8f, 1.0f};
    const float specular[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, ambient);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, diffuse);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, specular);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 25.6f);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_LIGHTING);
    glShadeModel(GL_SMOOTH);
}
