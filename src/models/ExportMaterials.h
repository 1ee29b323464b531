#pragma once
#include <QByteArray>
#include <QHash>
#include <QSet>

#include <list>
#include <vector>

class CObject;
class MATERIAL3D;

// The materials of one scene export, each written once under a name of its own. Objects
// group their faces by material name only, so two objects may hold different materials
// under one name (the walls' and a room floor's "defmat"); the second gets the name with
// "_2" added (then "_3", ...), so that a reader never merges them. Materials that agree in
// every written value share their name and are written once.
class ExportMaterials
{
public:
    explicit ExportMaterials(const std::list<CObject*>& objects);

    // The name under which `material` is written (its own name when it was never met).
    QByteArray nameOf(const MATERIAL3D& material) const;
    // One of each distinct material, in the order first met.
    const std::vector<const MATERIAL3D*>& distinct() const { return m_distinct; }

    // The values a reader sees: name, colours, opacity, shininess and picture.
    static QByteArray contentKey(const MATERIAL3D& material);

private:
    std::vector<const MATERIAL3D*> m_distinct;
    QHash<QByteArray, QByteArray> m_names;   // content key -> written name
    QSet<QByteArray> m_taken;
};
