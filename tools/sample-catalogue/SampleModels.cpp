/*
 * Builds furniture, a door and a window out of axis-aligned boxes, together with the pictures that
 * cover them. Each model is made along the same path: pictures are painted under a file name,
 * materials refer to those file names, and boxes refer to the materials by name. These links are
 * plain strings, so a name changed in one place has to change in the others too. Neighbouring
 * boxes share coordinates where they touch, so moving one face usually means moving the next.
 * Nothing is kept between calls.
 */
#include "SampleModels.h"

#include "SamplePictures.h"

namespace {

// The ambient colour is a third of the diffuse one by integer division, so 196, 184, 160 gives 65,
// 61, 53. An omitted texture leaves the file name empty, and the surface is then described by its
// colour alone.
TdsWriter::Material material(const QString& name, const QColor& diffuse, const QString& texture = QString(),
                             int shininess = 20, int transparency = 0)
{
    TdsWriter::Material m;
    m.name = name;
    m.diffuse = diffuse;
    m.ambient = QColor(diffuse.red() / 3, diffuse.green() / 3, diffuse.blue() / 3);
    m.specular = QColor(60, 60, 60);
    m.shininess = shininess;
    m.transparency = transparency;
    m.textureFile = texture;
    return m;
}

// Four legs of a side of `w` x `d` at the corners of a footprint.
void legs(TdsWriter& model, const QString& prefix, float halfX, float halfY, float side, float height,
          const QString& materialName)
{
    // Numbers the meshes from 1, so the prefix "foot" gives foot1 to foot4; the y side changes
    // fastest.
    int n = 0;
    for (float sx : {-1.0f, 1.0f}) {
        for (float sy : {-1.0f, 1.0f}) {
            // The outer faces lie on the footprint's edge and the thickness goes inwards. With
            // halfX 100 and side 6, the legs span -100 to -94 and 94 to 100. They start at z = 0,
            // so the height passed in has to equal the underside of the part they carry.
            const QVector3D low(sx > 0 ? halfX - side : -halfX, sy > 0 ? halfY - side : -halfY, 0);
            model.addMesh(SampleModels::box(prefix + QString::number(++n), low, low + QVector3D(side, side, height),
                                            materialName, 20.0f));
        }
    }
}

} // namespace

// `low` must be below `high` on each axis: swapping one axis mirrors the box and reverses its
// winding, and SamplePictures::modelPreview would then hide the faces it should show. `tile` is a
// divisor and must not be zero.
TdsWriter::Mesh SampleModels::box(const QString& name, const QVector3D& low, const QVector3D& high,
                                  const QString& materialName, float tile)
{
    const float x0 = low.x(), y0 = low.y(), z0 = low.z(), x1 = high.x(), y1 = high.y(), z1 = high.z();
    // Each face counter-clockwise seen from outside.
    const QVector3D faces[6][4] = {
        {{x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}},   // top
        {{x0, y0, z0}, {x0, y1, z0}, {x1, y1, z0}, {x1, y0, z0}},   // bottom
        {{x0, y0, z0}, {x1, y0, z0}, {x1, y0, z1}, {x0, y0, z1}},   // front (-y)
        {{x1, y1, z0}, {x0, y1, z0}, {x0, y1, z1}, {x1, y1, z1}},   // back (+y)
        {{x1, y0, z0}, {x1, y1, z0}, {x1, y1, z1}, {x1, y0, z1}},   // right (+x)
        {{x0, y1, z0}, {x0, y0, z0}, {x0, y0, z1}, {x0, y1, z1}},   // left (-x)
    };
    TdsWriter::Mesh mesh;
    mesh.name = name;
    mesh.material = materialName;
    for (const auto& quad : faces) {
        // Index of this face's first corner: 0, 4, 8 and so on up to 20. Corners are not shared
        // between faces, because each face needs its own texture coordinates there.
        const quint16 base = quint16(mesh.vertices.size());
        // Texture coordinates count repeats, not a 0 to 1 range. The top of the sofa's base, 210
        // by 90 with a tile of 50, gets u = 4.2 and v = 1.8, so the pattern keeps its real scale
        // on faces of different size.
        const float u = (quad[1] - quad[0]).length() / tile;
        const float v = (quad[3] - quad[0]).length() / tile;
        mesh.vertices << quad[0] << quad[1] << quad[2] << quad[3];
        mesh.texCoords << QVector2D(0, 0) << QVector2D(u, 0) << QVector2D(u, v) << QVector2D(0, v);
        // The quad is split along the diagonal from corner 0 to corner 2; both halves keep the
        // quad's counter-clockwise order.
        mesh.faces.append({base, quint16(base + 1), quint16(base + 2)});
        mesh.faces.append({base, quint16(base + 2), quint16(base + 3)});
    }
    return mesh;
}

SampleModels::Model SampleModels::sofa()
{
    Model m;
    m.pictures.append({QStringLiteral("fabric.jpg"), SamplePictures::fabric(QColor(196, 184, 160), 11)});
    m.mesh.addMaterial(material(QStringLiteral("SofaFabric"), QColor(196, 184, 160), QStringLiteral("fabric.jpg"), 5));
    m.mesh.addMaterial(material(QStringLiteral("SofaFeet"), QColor(60, 42, 30), QString(), 40));
    const QString f = QStringLiteral("SofaFabric");
    // The parts stack without gaps: the base ends at z = 42, where cushion, back and arms begin,
    // and the cushion ends at y = 30, where the back begins. The sofa therefore faces -y.
    m.mesh.addMesh(box(QStringLiteral("base"), {-105, -45, 10}, {105, 45, 42}, f));
    m.mesh.addMesh(box(QStringLiteral("cushion"), {-95, -43, 42}, {95, 30, 55}, f, 30));
    m.mesh.addMesh(box(QStringLiteral("back"), {-95, 30, 42}, {95, 45, 85}, f));
    m.mesh.addMesh(box(QStringLiteral("armLeft"), {-105, -45, 42}, {-95, 45, 65}, f));
    m.mesh.addMesh(box(QStringLiteral("armRight"), {95, -45, 42}, {105, 45, 65}, f));
    // The feet stand 5 cm inside the base on each side, and their height of 10 is the base's
    // underside.
    legs(m.mesh, QStringLiteral("foot"), 100, 40, 6, 10, QStringLiteral("SofaFeet"));
    return m;
}

SampleModels::Model SampleModels::table()
{
    Model m;
    // The chair paints oak.jpg with the same colours and seed, so the name means the same picture
    // in both models; change the two calls together.
    m.pictures.append({QStringLiteral("oak.jpg"), SamplePictures::wood(QColor(212, 172, 120), QColor(160, 116, 70), 21)});
    m.mesh.addMaterial(material(QStringLiteral("TableOak"), QColor(200, 160, 110), QStringLiteral("oak.jpg"), 30));
    m.mesh.addMesh(box(QStringLiteral("top"), {-70, -40, 71}, {70, 40, 75}, QStringLiteral("TableOak"), 80));
    // The apron fills z = 63 to 71 beneath the top. It ends at x = 64, inside the legs' 60 to 66,
    // so the legs stand 2 cm proud of it.
    m.mesh.addMesh(box(QStringLiteral("apron"), {-64, -34, 63}, {64, 34, 71}, QStringLiteral("TableOak"), 80));
    legs(m.mesh, QStringLiteral("leg"), 66, 36, 6, 71, QStringLiteral("TableOak"));
    return m;
}

SampleModels::Model SampleModels::chair()
{
    Model m;
    m.pictures.append({QStringLiteral("oak.jpg"), SamplePictures::wood(QColor(212, 172, 120), QColor(160, 116, 70), 21)});
    m.pictures.append({QStringLiteral("seat.jpg"), SamplePictures::fabric(QColor(120, 130, 150), 31)});
    m.mesh.addMaterial(material(QStringLiteral("ChairOak"), QColor(200, 160, 110), QStringLiteral("oak.jpg"), 30));
    m.mesh.addMaterial(material(QStringLiteral("ChairSeat"), QColor(120, 130, 150), QStringLiteral("seat.jpg"), 5));
    m.mesh.addMesh(box(QStringLiteral("seat"), {-22.5f, -25, 42}, {22.5f, 20, 46}, QStringLiteral("ChairOak"), 40));
    // The pad is inset 2 cm from the seat's edges and rests on its upper face at z = 46.
    m.mesh.addMesh(box(QStringLiteral("pad"), {-20.5f, -23, 46}, {20.5f, 18, 49}, QStringLiteral("ChairSeat"), 20));
    m.mesh.addMesh(box(QStringLiteral("back"), {-22.5f, 20, 46}, {22.5f, 25, 90}, QStringLiteral("ChairOak"), 40));
    legs(m.mesh, QStringLiteral("leg"), 22.5f, 25, 4, 42, QStringLiteral("ChairOak"));
    return m;
}

SampleModels::Model SampleModels::bed()
{
    Model m;
    m.pictures.append({QStringLiteral("walnut.jpg"), SamplePictures::wood(QColor(132, 92, 62), QColor(88, 58, 38), 41)});
    m.pictures.append({QStringLiteral("linen.jpg"), SamplePictures::fabric(QColor(236, 232, 222), 43)});
    m.mesh.addMaterial(material(QStringLiteral("BedWalnut"), QColor(120, 84, 56), QStringLiteral("walnut.jpg"), 30));
    m.mesh.addMaterial(material(QStringLiteral("BedLinen"), QColor(236, 232, 222), QStringLiteral("linen.jpg"), 5));
    // The bed lies along x with its head at -x. The headboard takes x = -105 to -99, and the
    // mattress starts at -99 so that the two only touch.
    m.mesh.addMesh(box(QStringLiteral("frame"), {-105, -90, 12}, {105, 90, 35}, QStringLiteral("BedWalnut"), 100));
    m.mesh.addMesh(box(QStringLiteral("mattress"), {-99, -87, 35}, {103, 87, 57}, QStringLiteral("BedLinen"), 60));
    m.mesh.addMesh(box(QStringLiteral("pillow"), {-97, -80, 57}, {-62, 80, 66}, QStringLiteral("BedLinen"), 40));
    m.mesh.addMesh(box(QStringLiteral("headboard"), {-105, -90, 12}, {-99, 90, 100}, QStringLiteral("BedWalnut"), 100));
    // Half sizes of 104 and 89 keep the feet 1 cm inside the frame's outline.
    legs(m.mesh, QStringLiteral("foot"), 104, 89, 8, 12, QStringLiteral("BedWalnut"));
    return m;
}

SampleModels::Model SampleModels::cabinet()
{
    Model m;
    m.pictures.append({QStringLiteral("walnut.jpg"), SamplePictures::wood(QColor(132, 92, 62), QColor(88, 58, 38), 41)});
    m.pictures.append({QStringLiteral("metal.jpg"), SamplePictures::brushedMetal(51)});
    m.mesh.addMaterial(material(QStringLiteral("CabinetWalnut"), QColor(120, 84, 56), QStringLiteral("walnut.jpg"), 30));
    m.mesh.addMaterial(material(QStringLiteral("CabinetHandle"), QColor(190, 190, 196), QStringLiteral("metal.jpg"), 80));
    const QString w = QStringLiteral("CabinetWalnut");
    // The layers follow one another towards -y: body front at -29, doors from -29 to -31, handles
    // from -31 to -34. A thicker door has to push its handle out by the same amount.
    m.mesh.addMesh(box(QStringLiteral("body"), {-80, -29, 6}, {80, 30, 200}, w, 100));
    // The plinth takes the place of legs and brings the model down to z = 0, set back 2 cm from
    // the body all round.
    m.mesh.addMesh(box(QStringLiteral("plinth"), {-78, -27, 0}, {78, 28, 6}, w, 100));
    // The doors end at x = -1 and x = 1, which leaves a 2 cm gap between them.
    m.mesh.addMesh(box(QStringLiteral("doorLeft"), {-79, -31, 8}, {-1, -29, 198}, w, 100));
    m.mesh.addMesh(box(QStringLiteral("doorRight"), {1, -31, 8}, {79, -29, 198}, w, 100));
    m.mesh.addMesh(box(QStringLiteral("handleLeft"), {-7, -34, 95}, {-5, -31, 125}, QStringLiteral("CabinetHandle"), 10));
    m.mesh.addMesh(box(QStringLiteral("handleRight"), {5, -34, 95}, {7, -31, 125}, QStringLiteral("CabinetHandle"), 10));
    return m;
}

SampleModels::Model SampleModels::door()
{
    Model m;
    m.pictures.append({QStringLiteral("doorwood.jpg"), SamplePictures::wood(QColor(178, 128, 84), QColor(126, 84, 52), 61)});
    m.pictures.append({QStringLiteral("metal.jpg"), SamplePictures::brushedMetal(51)});
    m.mesh.addMaterial(material(QStringLiteral("DoorWood"), QColor(170, 120, 80), QStringLiteral("doorwood.jpg"), 30));
    m.mesh.addMaterial(material(QStringLiteral("DoorFrame"), QColor(238, 234, 226), QString(), 20));
    m.mesh.addMaterial(material(QStringLiteral("DoorHandle"), QColor(190, 190, 196), QStringLiteral("metal.jpg"), 80));
    const QString frame = QStringLiteral("DoorFrame");
    // The jambs run the full height and the head fits between them. The leaf fills the opening of
    // 80 by 205; being 4 cm thick in a 5 cm frame, it sits back half a centimetre on both sides.
    m.mesh.addMesh(box(QStringLiteral("jambLeft"), {-45, -2.5f, 0}, {-40, 2.5f, 210}, frame));
    m.mesh.addMesh(box(QStringLiteral("jambRight"), {40, -2.5f, 0}, {45, 2.5f, 210}, frame));
    m.mesh.addMesh(box(QStringLiteral("head"), {-40, -2.5f, 205}, {40, 2.5f, 210}, frame));
    m.mesh.addMesh(box(QStringLiteral("leaf"), {-40, -2, 0}, {40, 2, 205}, QStringLiteral("DoorWood"), 100));
    m.mesh.addMesh(box(QStringLiteral("handleFront"), {24, -5, 98}, {36, -2, 101}, QStringLiteral("DoorHandle"), 10));
    m.mesh.addMesh(box(QStringLiteral("handleBack"), {24, 2, 98}, {36, 5, 101}, QStringLiteral("DoorHandle"), 10));
    return m;
}

SampleModels::Model SampleModels::window()
{
    Model m;
    m.pictures.append({QStringLiteral("alframe.jpg"), SamplePictures::brushedMetal(71)});
    m.mesh.addMaterial(material(QStringLiteral("WindowFrame"), QColor(200, 202, 206), QStringLiteral("alframe.jpg"), 60));
    // Glass passes a transparency of its own; the preview uses the diffuse colour alone and draws
    // it solid.
    m.mesh.addMaterial(material(QStringLiteral("WindowGlass"), QColor(170, 205, 225), QString(), 90, 70));
    const QString frame = QStringLiteral("WindowFrame");
    const QString glass = QStringLiteral("WindowGlass");
    // Sill and lintel span the full 150 cm, while sides and mullion stand between them from z = 6
    // to 114.
    m.mesh.addMesh(box(QStringLiteral("sill"), {-75, -4, 0}, {75, 4, 6}, frame, 30));
    m.mesh.addMesh(box(QStringLiteral("lintel"), {-75, -4, 114}, {75, 4, 120}, frame, 30));
    m.mesh.addMesh(box(QStringLiteral("sideLeft"), {-75, -4, 6}, {-69, 4, 114}, frame, 30));
    m.mesh.addMesh(box(QStringLiteral("sideRight"), {69, -4, 6}, {75, 4, 114}, frame, 30));
    m.mesh.addMesh(box(QStringLiteral("mullion"), {-3, -4, 6}, {3, 4, 114}, frame, 30));
    // The panes lie in two planes, y = -1.5 to -0.5 and 0.5 to 1.5, each filling the width between
    // a side and the mullion.
    m.mesh.addMesh(box(QStringLiteral("paneLeft"), {-69, -1.5f, 6}, {-3, -0.5f, 114}, glass));
    m.mesh.addMesh(box(QStringLiteral("paneRight"), {3, 0.5f, 6}, {69, 1.5f, 114}, glass));
    return m;
}
