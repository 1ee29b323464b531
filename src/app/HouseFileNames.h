#pragma once
#include "math/VECTOR3D.h"

#include <QString>

// Names and camera places that follow from an opened house file.
namespace HouseFileNames
{
// The house name of a file: the text after the last "/", up to (not including) the last
// "." (all of it when there is none). "a/b.c.xml" gives "b.c".
QString houseNameOfFile(const QString& path);
// The house name of a template file name: the text before its first "." (all of it when
// there is none). "abc.def.xml" gives "abc".
QString houseNameOfTemplate(const QString& fileName);
// The template file "./HouseTmpl/<name>.xml" a new named house reserves.
QString reservedHousePath(const QString& templateDir, const QString& name);
} // namespace HouseFileNames

// Where the cameras look when a house with view centre (cx, cz) opens (centimetres).
namespace OpenedHouseView
{
VECTOR3D orbitEye(double cx, double cz);
VECTOR3D orbitTarget(double cx, double cz);
VECTOR3D walkEye(double cx, double cz);
// The walk-through looks from its eye towards the origin at eye height; at the origin
// itself, where eye and target would coincide and no view exists, it looks north (-z).
VECTOR3D walkTarget(double cx, double cz);
} // namespace OpenedHouseView
