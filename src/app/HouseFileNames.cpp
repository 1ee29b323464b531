/*
 * Derives house names and template paths by plain string work, and works out eye and target points
 * for two cameras from a house's view centre.
 */
#include "app/HouseFileNames.h"

#include <cmath>

namespace HouseFileNames
{

QString houseNameOfFile(const QString& path)
{
    // Without a slash lastIndexOf gives -1, so the text is taken from 0, the whole of it.
    QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    const int dot = int(name.lastIndexOf(QLatin1Char('.')));
    if (dot >= 0)
        name.truncate(dot);
    return name;
}

QString houseNameOfTemplate(const QString& fileName)
{
    const int dot = int(fileName.indexOf(QLatin1Char('.')));
    return dot >= 0 ? fileName.left(dot) : fileName;
}

QString reservedHousePath(const QString& templateDir, const QString& name)
{
    return templateDir + name + QStringLiteral(".xml");
}

} // namespace HouseFileNames

namespace OpenedHouseView
{

namespace {
constexpr float kOrbitHeight = 2000.0f;
constexpr float kEyeHeight = 170.0f;
// How far ahead the walk-through looks when it stands at the origin.
constexpr float kLookAhead = 100.0f;
} // namespace

VECTOR3D orbitEye(double cx, double cz)
{
    // The eye stands about 1176 further along z than the target and 2000 above it, so it looks
    // down at roughly 60 degrees.
    return VECTOR3D(float(cx), kOrbitHeight, float(cz + 2000.0 / 1.7));
}

VECTOR3D orbitTarget(double cx, double cz)
{
    return VECTOR3D(float(cx), 0.0f, float(cz));
}

VECTOR3D walkEye(double cx, double cz)
{
    return VECTOR3D(float(cx), kEyeHeight, float(cz));
}

VECTOR3D walkTarget(double cx, double cz)
{
    const VECTOR3D eye = walkEye(cx, cz);
    // Both axes must be within 1 of the origin: an eye at (0.5, 170, 0) looks at (0.5, 170, -100).
    if (std::fabs(eye.x) < 1.0f && std::fabs(eye.z) < 1.0f)
        return VECTOR3D(eye.x, kEyeHeight, eye.z - kLookAhead);
    return VECTOR3D(0.0f, kEyeHeight, 0.0f);
}

} // namespace OpenedHouseView
