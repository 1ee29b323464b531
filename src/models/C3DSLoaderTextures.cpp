// The 3DS reader's textures: the pictures its materials name, found in the model's folder
// (never outside it), decoded once and uploaded when a GL context is current.
#include <GL/glew.h>

#include "models/C3DSLoader.h"

#include "texture/GLContextGuard.h"
#include "mesh/tModel.h"
#include "platform/NativePath.h"
#include "platform/TextDecoding.h"

#include <GL/glu.h>

#include <QDir>
#include <QFile>
#include <QtDebug>

#include <algorithm>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Decodes the picture file at path (bytes as the file system holds them, so names that are not
// UTF-8 open too); the name's suffix is tried first, then the bytes' own signature.
bool readPicture(const char* path, QImage& picture)
{
    constexpr qint64 kMaxPictureBytes = qint64(256) << 20;
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    // Read what the file holds: reading up to the bound would reserve the whole bound first.
    if (file.size() > kMaxPictureBytes)
        return false;
    const QByteArray bytes = file.readAll();
    if (bytes.isEmpty() || bytes.size() > kMaxPictureBytes)
        return false;
    const QByteArray name(path);
    const int dot = name.lastIndexOf('.');
    const QByteArray suffix = dot > name.lastIndexOf('/') ? name.mid(dot + 1).toLower() : QByteArray();
    if (!suffix.isEmpty() && picture.loadFromData(bytes, suffix.constData()))
        return true;
    return picture.loadFromData(bytes);
}

// Stores text into a record's name field when it fits (with its terminator); false otherwise.
bool storeIfFits(char (&field)[tMaterialInfo::NameSize], const QByteArray& text)
{
    if (text.size() >= tMaterialInfo::NameSize)
        return false;
    std::memset(field, 0, sizeof field);
    std::memcpy(field, text.constData(), std::size_t(text.size()));
    return true;
}

// The 128 x 128 picture that stands in for a picture that cannot be read.
QImage standInPicture()
{
    QImage image(128, 128, QImage::Format_RGB32);
    image.fill(QRgb(20));
    return image;
}

} // namespace

void C3DSLoader::loadTextures()
{
    std::lock_guard<std::recursive_mutex> lock(m_textureMutex);
    if (m_texturesPrepared) {
        // Only uploads are left: the pictures still decoded wait for a GL context.
        for (std::size_t slot = 0; slot < m_pictures.size(); ++slot) {
            if (!m_pictures[slot].isNull())
                loadTexture(m_textureIds, "", int(slot));
        }
        return;
    }
    // The model's folder, with its separator, as the file system spells it: a folder whose name
    // is not UTF-8 (copied from an older system) is found by its own bytes.
    const QByteArray modelPath(model->filePath.c_str());
    const int cut = std::max(modelPath.lastIndexOf('/'), modelPath.lastIndexOf('\\'));
    const QByteArray folderBytes = cut >= 0 ? modelPath.left(cut + 1) : QByteArray();
    // Its text serves only to tell whether a picture's name stays inside it.
    const QString folder = NativePath::decode(folderBytes);
    const QString cleanFolder = folder.isEmpty() ? QString() : QDir::cleanPath(QString(folder).replace(QLatin1Char('\\'), QLatin1Char('/')));

    for (int i = 0; i < model->materialCount; ++i) {
        tMaterialInfo& material = *model->materials[std::size_t(i)];
        if (material.textureFile[0] != '\0') {
            const QString file = decodeUtf8OrGb18030(QByteArray(material.textureFile));
            QString picture = file.contains(folder) ? file : folder + file;
            picture.replace(QLatin1Char('\\'), QLatin1Char('/'));

            // A name from the file must not lead out of the model's folder.
            const QString clean = QDir::cleanPath(picture);
            const bool inside = cleanFolder.isEmpty()
                                    ? !QDir::isAbsolutePath(clean) && !clean.startsWith(QLatin1String("../"))
                                          && clean != QLatin1String("..")
                                    : clean.startsWith(cleanFolder + QLatin1Char('/'));
            QByteArray encoded;
            bool made;
            if (inside) {
                const QString relative = cleanFolder.isEmpty() ? clean : clean.mid(cleanFolder.size() + 1);
                // Old files name their pictures in upper case; the files may be in lower case.
                encoded = NativePath::findFileBelow(folderBytes, relative);
                if (encoded.isEmpty())
                    encoded = folderBytes + relative.toUtf8();
                made = loadTexture(m_textureIds, encoded.constData(), i);
            } else {
                qWarning() << "Texture picture outside the model folder refused:" << picture;
                encoded = QFile::encodeName(picture);
                made = loadTexture(m_textureIds, "", i);
            }
            if (made)
                m_textureIdCount = std::max(m_textureIdCount, i + 1);
            // The record takes the full path; a path too long for the record keeps the name.
            storeIfFits(material.textureFile, encoded);
        }
        material.textureSlot = i;
    }
    m_texturesPrepared = true;
}

int C3DSLoader::getTextureIdCount() const
{
    std::lock_guard<std::recursive_mutex> lock(m_textureMutex);
    return m_textureIdCount;
}

bool C3DSLoader::loadTexture(CTextureIdTable& table, const char* picturePath, int slot)
{
    std::lock_guard<std::recursive_mutex> lock(m_textureMutex);
    if (slot < 0 || slot >= table.size())
        return false;
    // A slot whose texture is already made keeps it.
    if (table[slot] != 0)
        return true;

    if (std::size_t(slot) >= m_pictures.size())
        m_pictures.resize(std::size_t(slot) + 1);
    QImage& picture = m_pictures[std::size_t(slot)];
    if (picture.isNull()) {
        QImage decoded;
        if (!picturePath || !*picturePath || !readPicture(picturePath, decoded)) {
            qWarning("Could not read image file, using single-color instead.");
            decoded = standInPicture();
        }
        picture = decoded.convertToFormat(QImage::Format_RGBA8888).mirrored();
        if (picture.isNull())
            return false;
    }

    // Without a GL context on this thread the picture waits for a later call.
    if (!CGLContextGuard::current())
        return true;
    const GLuint name = uploadPicture(picture);
    if (name == 0)
        return false;
    table[slot] = name;
    // Uploaded: the decoded picture is no longer needed.
    picture = QImage();
    return true;
}

GLuint C3DSLoader::uploadPicture(const QImage& picture)
{
    GLuint name = 0;
    glGenTextures(1, &name);
    if (name == 0)
        return 0;
    glBindTexture(GL_TEXTURE_2D, name);
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gluBuild2DMipmaps(GL_TEXTURE_2D, 3, picture.width(), picture.height(), GL_RGBA, GL_UNSIGNED_BYTE,
                      picture.constBits());
    glPopClientAttrib();
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    return name;
}

int C3DSLoader::pendingUploadCount() const
{
    std::lock_guard<std::recursive_mutex> lock(m_textureMutex);
    return int(std::count_if(m_pictures.begin(), m_pictures.end(),
                             [](const QImage& p) { return !p.isNull(); }));
}
