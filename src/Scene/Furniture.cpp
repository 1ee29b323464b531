/*
 * Places a piece of furniture on the plan, draws its cached model there and restores it from a
 * binary record. The placement fields are the source from which updateTransform derives the object
 * transform, and syncFromTransform carries changes of that transform back. Several values depend
 * on others: the centre height follows from elevation and height, and the integer plan point from
 * the plan position, so the order of the setters matters. The model use counts are shared by all
 * pieces and change only through setModelPath here.
 */
#include <GL/glew.h>

#include "Scene/Furniture.h"

#include "Scene/ObjectType.h"
#include "Scene/ShadowData.h"
#include "platform/WorkingFolder.h"
#include "Scene/ModelSource.h"

#include <QByteArray>
#include <QStringDecoder>

#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// Single-precision pi, as the rotation code has always used it.
constexpr double kPi = 3.1415927410125732;

// Reads n bytes, lowest first, and joins them by shifts, so the result does not depend on the byte
// order of the machine: 2C 01 00 00 gives 300. For n below 8 four bytes are written, so out needs
// room for at least 32 bits. On a short read out is untouched.
bool readLittleEndian(std::FILE* file, void* out, std::size_t n)
{
    unsigned char bytes[8];
    if (n > sizeof bytes || std::fread(bytes, 1, n, file) != n)
        return false;
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < n; ++i)
        value |= std::uint64_t(bytes[i]) << (8 * i);
    if (n == 8)
        std::memcpy(out, &value, 8);
    else {
        const std::uint32_t v32 = std::uint32_t(value);
        std::memcpy(out, &v32, 4);
    }
    return true;
}

// Toward zero, kept within int (a NaN from a damaged record counts as 0).
int truncated(double v)
{
    // Only a NaN differs from itself. The checks come before the cast because converting a NaN or
    // a value outside int is undefined.
    if (!(v == v))
        return 0;
    if (v >= 2147483647.0)
        return 2147483647;
    if (v <= -2147483648.0)
        return -2147483647 - 1;
    return int(v);
}

// Nearest integer, halves up.
int roundHalfUp(double v)
{
    // The half goes upward for negative values too: 2.5 gives 3, -2.5 gives -2 and -2.6 gives -3.
    const double i = std::floor(v);
    return truncated(v - i >= 0.5 ? i + 1.0 : i);
}

} // namespace

CFurniture::CFurniture()
{
    setCategory(CategoryFurniture);
    setKind(KindFurniture);
    // The region starts empty, so tests against another region find no overlap until the piece
    // gets its plan outline.
    region.createRectRgn(0, 0, 0, 0);
}

CFurniture::CFurniture(const QString& path) : CFurniture()
{
    if (!path.isEmpty())
        loadModel(path, true);
}

void CFurniture::loadModel(const QString& path, bool adoptSize)
{
    ModelSource* source = ModelSource::current();
    if (!source)
        return;
    CDrawableModel* model = source->cachedModel(path);
    if (!model)
        return;
    // Replaces a path the piece already has and counts no use, unlike setModelPath.
    modelPath = path;
    drawModel = model;
    if (adoptSize) {
        height = double(model->getSizeY());
        depth = double(model->getSizeZ());
        width = double(model->getSizeX());
    }
}

// The new piece starts from the defaults, so setModelPath takes the path and counts one use. The
// cached model, catalogue attributes, description file and room are not carried over.
CFurniture::CFurniture(const CFurniture& src) : CFurniture()
{
    setType(*src.getType());
    setModelPath(src.modelPath);
    setPlanPosition(double(src.positionX()) + 50.0, double(src.positionZ()) + 50.0);
    CFurniture& box = const_cast<CFurniture&>(src);  // the box is made on demand
    // The height has to be set before the elevation, because setElevation computes the centre from
    // it.
    setHeight(double(box.boxHeight()));
    setElevation(src.elevation);
    setWidth(double(box.boxDepth()));
    setDepth(double(box.boxWidth()));
    setAngle(src.angle);
    updateTransform();
}

CFurniture::~CFurniture()
{
    // The plan region is this piece's own.
    region.deleteObject();
}

// If this piece already has a model path, it keeps that one, while the use is still counted for
// src's path.
void CFurniture::copyFrom(const CFurniture& src)
{
    setType(*src.getType());
    setModelPath(src.modelPath);
    // From src's object position, which the editor's moves change, not from its x and z.
    setPlanPosition(double(src.positionX()) + 50.0, double(src.positionZ()) + 50.0);
    CFurniture& box = const_cast<CFurniture&>(src);  // the box is made on demand
    setHeight(double(box.boxHeight()));
    setElevation(src.elevation);
    setWidth(double(box.boxDepth()));
    setDepth(double(box.boxWidth()));
    setAngle(src.angle);
    setShadowsEnabled(false);
    updateTransform();
    usageItems = src.usageItems;
}

void CFurniture::updateTransform()
{
    m_position = VECTOR3D(float(x), float(y + 2.0), float(z));
    m_rotation = VECTOR3D(0.0f, float(angle), 0.0f);
    m_scale = VECTOR3D(200.0f, 200.0f, 200.0f);
}

// Undoes the offset of 2 that updateTransform adds: y 50 is stored as 52 and comes back as 50. The
// elevation and the integer plan point are not derived again here.
void CFurniture::syncFromTransform()
{
    x = double(m_position.x);
    y = double(m_position.y) - 2.0;
    z = double(m_position.z);
    angle = double(m_rotation.y);
}

void CFurniture::draw()
{
    // Only a model-cache model is drawn here.
    if (height <= 0.0 || !drawModel)
        return;
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    // Translation before rotation in the code means the model is turned about its own origin first
    // and then moved; swapped, the piece would swing around the scene origin.
    glTranslated(x, y, z);
    glRotated(angle, 0.0, 1.0, 0.0);
    const float size[3] = {float(width), float(height), float(depth)};
    drawModel->draw(size);
    // Selects the modelview stack again, so that the pop matches the push even if drawing the
    // model changed the matrix mode.
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}

bool CFurniture::drawInRegion(int pass, const CRgn* other)
{
    // The flag is set only once the piece is really drawn, so one that misses this region is tried
    // again with the next. It is not cleared here; a new pass needs it reset.
    if (regionDrawn)
        return true;
    if (!CHomeObject::drawInRegion(pass, other))
        return false;
    if (height <= 0.0 || !drawModel)
        return false;
    regionDrawn = true;
    glEnable(GL_LIGHTING);
    draw();
    return true;
}

// The centre height y is not adjusted; call setElevation afterwards to bring it in line.
double CFurniture::setHeight(double h)
{
    const double previous = height;
    height = h;
    return previous;
}

double CFurniture::setElevation(double e)
{
    const double previous = elevation;
    elevation = e;
    // The placement point is the middle of the piece: elevation 10 and height 80 give y = 50.
    y = e + height / 2.0;
    return previous;
}

double CFurniture::setWidth(double w)
{
    const double previous = width;
    width = w;
    return previous;
}

double CFurniture::setDepth(double d)
{
    const double previous = depth;
    depth = d;
    return previous;
}

void CFurniture::setPlanPosition(double px, double pz)
{
    x = px;
    z = pz;
    planX = truncated(px);
    planZ = truncated(pz);
}

void CFurniture::setModelPath(const QString& path)
{
    if (modelPath.isEmpty())
        modelPath = path;
    // Counts under the path passed in, which differs from modelPath when the piece had one before.
    // A path not seen yet starts at 0.
    g_modelUseCounts[path] += 1;
}

QString CFurniture::usageLine() const
{
    return QStringLiteral("Furniture:") + modelPath + QLatin1Char('\t')
           + QString::number(g_modelUseCounts.value(modelPath, 0));
}

void CFurniture::applyCatalogueScale()
{
    bool ok = false;
    // A missing attribute, or text such as "1.5", fails the conversion and leads to 100, as do 0
    // and negative numbers; "50" scales by 50.
    const int n = catalogueAttributes.value(QStringLiteral("99scale")).toInt(&ok, 10);
    setScale(ok && n > 0 ? float(n) : 100.0f);
}

void CFurniture::planPoint(int out[2]) const
{
    out[0] = truncated(x);
    out[1] = truncated(z);
}

void CFurniture::getPosition(double out[3]) const
{
    out[0] = x;
    out[1] = y;
    out[2] = z;
}

double CFurniture::setRotationAngle(double degrees)
{
    const double previous = angle;
    angle = degrees;
    // The cache holds the matrix row by row, (cos, -sin) and then (sin, cos); 90 degrees gives
    // about (0, -1, 1, 0).
    const double r = degrees * kPi / 180.0;
    rotationCache[0] = std::cos(r);
    rotationCache[1] = -std::sin(r);
    rotationCache[2] = std::sin(r);
    rotationCache[3] = std::cos(r);
    return previous;
}

void CFurniture::rotationRow1(double out[2]) const
{
    out[0] = rotationCache[0];
    out[1] = rotationCache[1];
}

void CFurniture::rotationRow2(double out[2]) const
{
    out[0] = rotationCache[2];
    out[1] = rotationCache[3];
}

// Plan z is negated for the rotation and negated back afterwards. With the centre at (100, 100)
// and angle 90, the point (150, 100) has dx 50 and dz 0, turns to (0, 50) and ends at (100, 50).
// The sine and cosine come from angle, not from the cache, so the result also holds after
// setAngle.
void CFurniture::rotatePlanPoint(int out[2], int px, int pz) const
{
    const double dx = double(px) - double(planX);
    const double dz = double(planZ) - double(pz);
    const double r = angle * kPi / 180.0;
    const double rx = dx * std::cos(r) - dz * std::sin(r);
    const double rz = dx * std::sin(r) + dz * std::cos(r);
    out[0] = truncated(double(planX) + double(roundHalfUp(rx)));
    out[1] = truncated(double(planZ) - double(roundHalfUp(rz)));
}

void CFurniture::setShadowsEnabled(bool on)
{
    shadowsEnabled = on;
    ShadowData::applyShadowSwitch(*this, on, ShadowData::Connectivity::HalfEdge, &shadowDataStamp);
}

bool CFurniture::readRecord(std::FILE* file)
{
    if (!file)
        return false;
    double values[8];
    for (double& v : values) {
        if (!readLittleEndian(file, &v, 8))
            return false;
    }
    std::int32_t length = 0;
    if (!readLittleEndian(file, &length, 4))
        return false;
    // The path must fit the 1024-byte buffer of the record format, terminator included.
    if (length < 0 || length >= 1024)
        return false;
    QByteArray bytes(length, '\0');
    if (length > 0 && std::fread(bytes.data(), 1, std::size_t(length), file) != std::size_t(length))
        return false;
    if (bytes.contains('\0'))
        return false;

    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The error state is known only after decoding. Bytes that are not valid UTF-8 are read as
    // Latin-1 instead, where every byte is a character.
    QString stored = utf8.decode(bytes);
    if (utf8.hasError())
        stored = QString::fromLatin1(bytes);
    // Has to precede the split, or a ".." between backslashes would not stand out as a part of its
    // own.
    stored.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // A stored path stays below the working folder.
    for (const QString& part : stored.split(QLatin1Char('/'))) {
        if (part == QLatin1String(".."))
            return false;
    }
    // Replaces each occurrence, in folder names as well: "3dm/sofa.3dm" becomes "3ds/sofa.3ds".
    stored.replace(QLatin1String("3dm"), QLatin1String("3ds"));

    // Nothing below can fail, so a rejected record has changed no field. The object transform is
    // not refreshed here; that takes a call of updateTransform.
    x = values[0];
    y = values[1];
    z = values[2];
    planX = truncated(x);
    planZ = truncated(z);
    setRotationAngle(values[3]);
    elevation = values[4];
    depth = values[5];
    width = values[6];
    height = values[7];
    modelPath = g_currentDir + stored;
    return true;
}
