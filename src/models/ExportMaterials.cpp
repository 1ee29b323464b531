/*
 * Gives materials that differ in content different written names. The constructor walks the
 * objects' index lists and files each new material under its content key, and nameOf looks names
 * up by the same key. The distinct list points into those index lists, so the objects must outlive
 * it.
 */
#include "models/ExportMaterials.h"

#include "Scene/Material.h"
#include "Scene/Object.h"

#include <cstring>

ExportMaterials::ExportMaterials(const std::list<CObject*>& objects)
{
    for (const CObject* object : objects) {
        for (const auto& entry : object->indexLists) {
            const MATERIAL3D& m = entry.first;
            const QByteArray key = contentKey(m);
            if (m_names.contains(key))
                continue;
            const QByteArray own = QByteArray::fromStdString(m.name);
            QByteArray name = own;
            // Testing the taken names also steps past a material whose own name is already
            // "defmat_2".
            for (int n = 2; m_taken.contains(name); ++n)
                name = own + '_' + QByteArray::number(n);
            m_taken.insert(name);
            m_names.insert(key, name);
            m_distinct.push_back(&m);
        }
    }
}

QByteArray ExportMaterials::nameOf(const MATERIAL3D& material) const
{
    return m_names.value(contentKey(material), QByteArray::fromStdString(material.name));
}

QByteArray ExportMaterials::contentKey(const MATERIAL3D& m)
{
    QByteArray key = QByteArray::fromStdString(m.name);
    // The zero byte keeps "ab" with "c" apart from "a" with "bc".
    key += '\0';
    key += QByteArray::fromStdString(m.texture);
    key += '\0';
    auto add = [&key](const float* values, int count) {
        key.append(reinterpret_cast<const char*>(values), int(sizeof(float)) * count);
    };
    add(m.ambient, 3);
    add(m.diffuse, 3);
    const float more[2] = {m.transparency(), m.shininess()};
    add(more, 2);
    return key;
}
