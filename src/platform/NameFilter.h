#pragma once
#include <QString>

// Qt name filters ("obj File (*.obj *.OBJ)", several joined by ";;").
namespace NameFilter
{
// The suffix of the first pattern of the first filter, without its dot: "obj File (*.obj
// *.OBJ);; 3ds File (*.3ds)" gives "obj". Empty when that pattern names no plain suffix
// ("*", "*.*", "Makefile", "*.tar.*").
QString firstSuffix(const QString& filter);
} // namespace NameFilter
