/*
 * Holds one picture in GL layout and the GL names it has been given, one entry per context in
 * m_contextIds. Loading only prepares the picture and its tile size; the first bind() in a context
 * uploads it and offers the new name to the managed contexts that share with it. Only entries
 * marked as created may have their name deleted, and a deleted name must leave the entries of its
 * whole share group too. Tile adjustments replace the current context's upload with a scaled
 * picture. The list has no lock of its own.
 */
#include <GL/glew.h>

#include "texture/Texture.h"

#include "texture/ContextManager.h"
#include "texture/GLContextGuard.h"
#include "records/MaterialInfo.h"
#include "records/ProductCategories.h"

#include <GL/glu.h>

#include <climits>
#include <vector>

namespace {

// Millimetres to whole centimetres, truncated toward zero. Values that no int can
// hold are clamped and a NaN counts as 0, so hostile product data stays defined.
int tenthTruncated(double millimetres)
{
    const double v = millimetres / 10.0;
    // Only a NaN differs from itself. It has to be caught first, because both range checks are
    // false for it and the cast to int would then be undefined.
    if (!(v == v))
        return 0;
    if (v >= double(INT_MAX))
        return INT_MAX;
    if (v <= double(INT_MIN))
        return INT_MIN;
    return int(v);
}

void deleteNames(const std::vector<GLuint>& names)
{
    if (!names.empty())
        glDeleteTextures(GLsizei(names.size()), names.data());
}

// Uploads a picture in GL layout into the bound 2D texture with all its mipmaps,
// with the default pixel unpacking whatever the caller has set.
void buildMipmaps(const QImage& picture)
{
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    glPixelStorei(GL_UNPACK_SWAP_BYTES, GL_FALSE);
    glPixelStorei(GL_UNPACK_LSB_FIRST, GL_FALSE);
    // Three components store red, green and blue only, so the picture's alpha is dropped although
    // the source pixels are RGBA.
    gluBuild2DMipmaps(GL_TEXTURE_2D, 3, picture.width(), picture.height(), GL_RGBA,
                      GL_UNSIGNED_BYTE, picture.constBits());
    glPopClientAttrib();
}

} // namespace

CTexture::CTexture() = default;

CTexture::~CTexture()
{
    deleteAllNames();
}

// The first matching category decides the size in whole centimetres: a 300 x 600 mm tile gives 30
// x 60, while a 300 x 9 mm one truncates to 30 x 0 and falls back to 50 x 50.
void CTexture::tileSizeFor(const QString& category, double length, double width,
                           double picLength, double picWidth, int* tileW, int* tileH)
{
    int w = 50;
    int h = 50;
    if (category.contains(ProductCategories::tiles())) {
        w = tenthTruncated(length);
        h = tenthTruncated(width);
        if (w <= 0 || h <= 0)
            w = h = 50;
    } else if (category.contains(ProductCategories::wallpaper())) {
        // Wallpaper repeats as a square of its width; the length only has to reach a whole
        // centimetre for the width to be accepted.
        w = h = tenthTruncated(width);
        if (tenthTruncated(length) <= 0 || w <= 0)
            w = h = 50;
    } else if (category.contains(ProductCategories::floorBoards())) {
        // Floor boards take the size of the pictured area, not of one board. There is no fallback
        // to 50 here, so rebuild() and the offset step in adjust() check for sizes that are not
        // positive.
        w = tenthTruncated(picLength);
        h = tenthTruncated(picWidth);
    }
    if (tileW)
        *tileW = w;
    if (tileH)
        *tileH = h;
}

int CTexture::load(const QString& path, const MaterialInfo* product)
{
    m_path = path;
    QImage picture;
    if (path.isEmpty() || !picture.load(path))
        return -1;
    // QImage keeps the top row first while GL takes the first row as the bottom one, hence the
    // vertical flip.
    QImage converted = picture.convertToFormat(QImage::Format_RGBA8888).mirrored();
    if (converted.isNull())
        return -1;
    // Replaced only once the conversion has worked, so a failed load keeps the earlier picture and
    // tile size. Names already uploaded are not touched.
    m_glImage = std::move(converted);
    if (product) {
        tileSizeFor(product->categoryname, product->length, product->width, product->picphylen,
                    product->picphywid, &m_tileWidth, &m_tileHeight);
    } else {
        tileSizeFor(QString(), 0, 0, 0, 0, &m_tileWidth, &m_tileHeight);
    }
    return 0;
}

// The pointer leads into m_contextIds and holds only until that list next changes; callers copy
// what they need before removing or appending.
ContextEntry* CTexture::entryFor(QOpenGLContext* context)
{
    // Entries of destroyed contexts are dropped: their names went with them.
    m_contextIds.removeIf([](const ContextEntry& e) { return !e.isAlive(); });
    for (ContextEntry& e : m_contextIds) {
        if (e.context == context)
            return &e;
    }
    return nullptr;
}

GLuint CTexture::textureIdIn(QOpenGLContext* context) const
{
    // Being const, this cannot drop dead entries as entryFor() does, so it tests each one. A new
    // context at a dead one's address therefore gets 0, not a stale name.
    for (const ContextEntry& e : m_contextIds) {
        if (e.context == context && e.isAlive())
            return e.value;
    }
    return 0;
}

int CTexture::upload()
{
    QOpenGLContext* context = CGLContextGuard::current();
    if (!context || m_glImage.isNull())
        return 0;
    // A context that already has an entry gets the picture uploaded again under its old name, so
    // entries that share the name stay valid.
    const bool known = entryFor(context) != nullptr;
    if (known) {
        m_currentId = entryFor(context)->value;
    } else {
        GLuint id = 0;
        glGenTextures(1, &id);
        if (id == 0)
            return 0;
        m_currentId = id;
    }
    glBindTexture(GL_TEXTURE_2D, m_currentId);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    buildMipmaps(m_glImage);
    if (!known) {
        ContextEntry entry;
        entry.context = context;
        entry.alive = CGLContextGuard::track(context);
        entry.value = m_currentId;
        entry.created = true;
        // Appended before sharing, so that the loop over the managed contexts finds the current
        // one already served and skips it.
        m_contextIds.append(entry);
        shareWithManagedContexts(context);
    }
    return 0;
}

void CTexture::shareWithManagedContexts(QOpenGLContext* current)
{
    CContextManager* manager = CContextManager::instance();
    if (!manager)
        return;
    // Contexts of the manager that share names with the current one use the name
    // just made; they did not create it and never delete it.
    for (const ContextEntry& managed : manager->contexts()) {
        // contexts() hands out a copy, so no lock is held here. A context listed under two keys is
        // given one entry, as the second pass finds the first.
        if (!managed.isAlive() || entryFor(managed.context))
            continue;
        if (!CGLContextGuard::areSharing(current, managed.context))
            continue;
        ContextEntry entry;
        entry.context = managed.context;
        entry.alive = managed.alive;
        entry.value = m_currentId;
        entry.created = false;
        m_contextIds.append(entry);
    }
}

void CTexture::bind()
{
    QOpenGLContext* context = CGLContextGuard::current();
    if (!context)
        return;
    if (!entryFor(context))
        upload();
    // Looked up again because upload() may have appended the entry, or failed and left none; in
    // that case the previous binding stays.
    if (const ContextEntry* e = entryFor(context))
        glBindTexture(GL_TEXTURE_2D, e->value);
}

int CTexture::addRef()
{
    return m_useCount.fetch_add(1) + 1;
}

int CTexture::release()
{
    const int count = m_useCount.fetch_sub(1) - 1;
    if (count == 0) {
        // Raised to 1 before the delete, so that an addRef() and release() pair made during
        // destruction goes 1, 2, 1 and does not reach 0 a second time.
        m_useCount.store(1);
        delete this;
        return 0;
    }
    return count;
}

void CTexture::getTileSize(double* w, double* h) const
{
    if (w)
        *w = m_tileWidth;
    if (h)
        *h = m_tileHeight;
}

void CTexture::getOffset(double* u, double* v) const
{
    if (u)
        *u = m_offsetU;
    if (v)
        *v = m_offsetV;
}

void CTexture::deleteAllNames()
{
    // Per context, the names this texture created there, deleted with that
    // context current (now, or queued to the context's thread).
    QList<ContextEntry> entries;
    // Emptied up front, so the texture no longer refers to names whose deletion may still be
    // queued. Each round below removes at least the first entry, which ends the loop.
    entries.swap(m_contextIds);
    while (!entries.isEmpty()) {
        const ContextEntry first = entries.first();
        std::vector<GLuint> names;
        for (auto it = entries.begin(); it != entries.end();) {
            if (it->context == first.context) {
                if (it->created)
                    names.push_back(it->value);
                it = entries.erase(it);
            } else {
                ++it;
            }
        }
        // The names are captured by value and the object itself is not, because the queued work
        // can run after the destructor has finished.
        if (!names.empty() && first.isAlive())
            CGLContextGuard::runWith(first.context, first.alive, [names] { deleteNames(names); });
    }
    m_currentId = kNoId;
}

void CTexture::deleteCurrentId()
{
    QOpenGLContext* context = CGLContextGuard::current();
    if (!context || m_currentId == kNoId)
        return;
    const ContextEntry* e = entryFor(context);
    // A name borrowed from another context is left alone. Once a name is deleted, the next bind()
    // finds no entry and uploads the unscaled picture.
    if (!e || e->value != m_currentId || !e->created)
        return;
    forgetName(context, m_currentId);
}

void CTexture::forgetName(QOpenGLContext* context, GLuint name)
{
    // `context` is current and created `name`: the name is gone from its whole
    // share group.
    deleteNames({name});
    // Entries left behind would make bind() use a deleted name. The sharing test matters because
    // separate share groups can both use, say, name 7 for different textures.
    m_contextIds.removeIf([&](const ContextEntry& x) {
        return x.value == name && x.isAlive() && CGLContextGuard::areSharing(context, x.context);
    });
    if (m_currentId == name)
        m_currentId = kNoId;
}

// Entries are found by context alone, so the key plays no part.
void CTexture::onContextRemoved(QOpenGLContext* context, int key)
{
    Q_UNUSED(key);
    const ContextEntry* e = entryFor(context);
    if (!e)
        return;
    // Copied because the removals below invalidate the pointer into the list.
    const ContextEntry removed = *e;
    if (removed.created) {
        CGLContextGuard::runWith(removed.context, removed.alive,
                                 [name = removed.value] { deleteNames({name}); });
        m_contextIds.removeIf([&](const ContextEntry& x) {
            return x.value == removed.value &&
                   (x.context == context ||
                    (!x.created && x.isAlive() && CGLContextGuard::areSharing(context, x.context)));
        });
    } else {
        // The name belongs to another context that may still draw with it, so only this context's
        // entry goes.
        m_contextIds.removeIf([&](const ContextEntry& x) { return x.context == context; });
    }
    if (m_currentId == removed.value)
        m_currentId = kNoId;
}

void CTexture::adjust(int op)
{
    switch (op) {
    case 1:
        // Growth stops at the picture's pixel size, as rebuild() uses one pixel per centimetre:
        // with 64 pixels, 50 grows to 55 and 60 but not to 65.
        if (m_glImage.width() >= m_tileWidth + 5)
            m_tileWidth += 5;
        if (m_glImage.height() >= m_tileHeight + 5)
            m_tileHeight += 5;
        rebuild();
        break;
    case 2:
        // Keeps each shrunk side at 13 or more: 20 becomes 15, and 15 stays because 10 would be
        // too small.
        if (m_tileWidth - 5 > 12.5)
            m_tileWidth -= 5;
        if (m_tileHeight - 5 > 12.5)
            m_tileHeight -= 5;
        rebuild();
        break;
    case 3:
        // Moves the pattern by 5 cm expressed as a fraction of the tile, 0.1 for a 50 cm tile. An
        // offset that passes 1 starts again at -1.
        if (m_tileWidth > 0)
            m_offsetU += 5.0 / m_tileWidth;
        if (m_tileHeight > 0)
            m_offsetV += 5.0 / m_tileHeight;
        if (m_offsetU > 1)
            m_offsetU = -1;
        if (m_offsetV > 1)
            m_offsetV = -1;
        break;
    case 4:
        m_quarterTurns = (m_quarterTurns + 1) % 4;
        break;
    case 5:
        deleteCurrentId();
        break;
    default:
        break;
    }
}

void CTexture::rebuild()
{
    QOpenGLContext* context = CGLContextGuard::current();
    if (!context || m_glImage.isNull() || m_tileWidth <= 0 || m_tileHeight <= 0)
        return;
    // Scaled from the loaded picture each time, so repeated adjustments do not add up their
    // losses.
    const QImage scaled =
        m_glImage.scaled(m_tileWidth, m_tileHeight, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    if (scaled.isNull())
        return;
    // The scaled picture replaces this context's name (a name of our own is
    // deleted first; a shared one is left to its owner).
    if (const ContextEntry* e = entryFor(context); e && e->created)
        forgetName(context, e->value);
    // After forgetName() nothing is left to remove; this drops a borrowed entry, so that the
    // context does not end up with two.
    m_contextIds.removeIf([&](const ContextEntry& x) { return x.context == context; });
    GLuint id = 0;
    glGenTextures(1, &id);
    if (id == 0)
        return;
    glBindTexture(GL_TEXTURE_2D, id);
    buildMipmaps(scaled);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST_MIPMAP_LINEAR);
    m_currentId = id;
    ContextEntry entry;
    entry.context = context;
    entry.alive = CGLContextGuard::track(context);
    entry.value = id;
    entry.created = true;
    m_contextIds.append(entry);
}
