/*
 * Writes walls with their openings, face materials and bands as XML, and builds walls from the
 * records the house-file reader has parsed. Writing walks the house under the document lock and
 * gathers the extent of all wall end points on the way, from which the view centre is made at the
 * end. Reading goes record by record: a wall is completed outside the house, joins the house and
 * the scene list under the lock, and then has its material sent to the relay. Walls stored without
 * corners are joined after the loop, when their neighbours exist.
 */
#include "housefile/WallXMLStrategy.h"

#include "Scene/DocumentLock.h"
#include "Scene/House.h"
#include "Scene/SceneMan.h"
#include "Scene/Utils.h"
#include "Scene/Wall.h"
#include "Scene/WallDoor.h"
#include "Scene/WallWindow.h"
#include "document/OpeningPlacement.h"
#include "housefile/HouseXml.h"
#include "housefile/MaterialEventRelay.h"
#include "records/ProductCategories.h"

#include <tinyxml2.h>

#include <memory>

#include <algorithm>
#include <vector>

using tinyxml2::XMLElement;

namespace {

void setPointAttributes(XMLElement* e, const CPlanPoint& p)
{
    e->SetAttribute("x", HouseXml::formatInt(p.x).constData());
    e->SetAttribute("y", HouseXml::formatInt(p.y).constData());
}

void setDoubleAttribute(XMLElement* e, const char* name, double value)
{
    e->SetAttribute(name, HouseXml::formatDouble(value).constData());
}

// "a;b" of two doubles.
QByteArray pairText(double a, double b)
{
    return HouseXml::formatDouble(a) + ';' + HouseXml::formatDouble(b);
}

// Used for values held as int, such as the pattern types: 0 and 3 give "0;3", face 1 first.
QByteArray pairText(int a, int b)
{
    return HouseXml::formatInt(a) + ';' + HouseXml::formatInt(b);
}

}  // namespace

// ---- Writing ----

XMLElement* WallXMLStrategy::write(XMLElement* root)
{
    if (!root)
        return root;
    DocumentLock lock;
    // The extents start inverted so that the first end point replaces both limits. writeWall
    // widens them, so the centre can be computed only after the loop.
    maxX = maxY = -1000000;
    minX = minY = 1000000;
    bool anyWall = false;
    if (g_house) {
        for (CWall* wall : g_house->walls) {
            if (!wall)
                continue;
            anyWall = true;
            XMLElement* e = root->GetDocument()->NewElement("Wall");
            writeOne(wall, e);
            root->InsertEndChild(e);
        }
    }
    // The middle of the extent, not the mean of the points: end points at x 100, 200 and 500 give
    // 300. A house without walls gets 0.
    viewCenterX = anyWall ? (minX + maxX) / 2 : 0.0;
    viewCenterY = anyWall ? (minY + maxY) / 2 : 0.0;
    XMLElement* centre = addChild(root, "ViewCenter");
    setDoubleAttribute(centre, "viewCenterX", viewCenterX);
    setDoubleAttribute(centre, "viewCenterY", viewCenterY);
    return root;
}

// An object that is not a wall leaves the element as it was.
XMLElement* WallXMLStrategy::writeOne(CObject* obj, XMLElement* element)
{
    if (CWall* wall = dynamic_cast<CWall*>(obj)) {
        writeWall(wall, element);
        writeOpenings(wall, element);
    }
    return element;
}

// Faces are numbered from 1 and the arrays from 0. Each path ends with a comma, the last one too:
// products a and b give "a,b,". Any other face number gives an empty list.
QString WallXMLStrategy::joinFaceMatPaths(const CWall* wall, int face)
{
    QString list;
    if (!wall || (face != 1 && face != 2))
        return list;
    for (const MaterialInfo& product : wall->faceProducts[face - 1])
        list += product.filePath + QLatin1Char(',');
    return list;
}

void WallXMLStrategy::writeWall(CWall* wall, XMLElement* element)
{
    if (!wall || !element)
        return;
    const CPlanPoint ends[2] = {wall->startPoint, wall->endPoint};
    for (const CPlanPoint& p : ends) {
        maxX = std::max(maxX, double(p.x));
        maxY = std::max(maxY, double(p.y));
        minX = std::min(minX, double(p.x));
        minY = std::min(minY, double(p.y));
    }
    setPointAttributes(addChild(element, "startPoint"), wall->startPoint);
    setPointAttributes(addChild(element, "endPoint"), wall->endPoint);
    // The element is called thickness but holds the half thickness, just as the wall keeps it.
    addText(element, "thickness", HouseXml::formatInt(wall->halfThickness));
    addText(element, "length", HouseXml::formatDouble(wall->length));
    for (const CPlanPoint& corner : wall->cornerPoints)
        setPointAttributes(addChild(element, "cornerPoint"), corner);
    XMLElement* slope = addChild(element, "sideSlope");
    const char* sides[2] = {"side1", "side2"};
    for (int k = 0; k < 2; ++k) {
        XMLElement* side = addChild(slope, sides[k]);
        setDoubleAttribute(side, "x", wall->sideSlope[k][0]);
        setDoubleAttribute(side, "y", wall->sideSlope[k][1]);
    }
    addText(element, "height", HouseXml::formatInt(wall->height));
    XMLElement* normal = addChild(element, "normal");
    setDoubleAttribute(normal, "p1", wall->direction[0]);
    setDoubleAttribute(normal, "p2", wall->direction[1]);
    addChild(element, "isMainWall")->SetAttribute("flag", wall->isMainWall ? "1" : "0");

    QByteArray points;
    // One value for the start of the wall, two for each opening and one for its end, so two
    // openings make six. The cap keeps the loop inside the fixed array.
    const int used = std::min(2 * wall->openingCount() + 2, int(CWall::boundCount));
    for (int i = 0; i < used; ++i)
        points += HouseXml::formatDouble(wall->openingBounds[i]) + ' ';
    addChild(element, "doorOrWindowInWall")->SetAttribute("points", points.constData());

    // The element always describes both faces, even if only one has products. A wall without
    // applied material gets no element.
    if (wall->materialApplied) {
        XMLElement* m = addChild(element, "WallMaterial");
        m->SetAttribute("Face", "1;2");
        m->SetAttribute("Type", pairText(wall->spliceType[0], wall->spliceType[1]).constData());
        // The semicolon parts the faces and the commas stay inside each list: one product a on
        // face 1 and none on face 2 gives "a,;".
        const QString paths = joinFaceMatPaths(wall, 1) + QLatin1Char(';') + joinFaceMatPaths(wall, 2);
        m->SetAttribute("matPath", paths.toUtf8().constData());
        m->SetAttribute("texWidth", pairText(wall->texWidth[0], wall->texWidth[1]).constData());
        m->SetAttribute("texHeight", pairText(wall->texHeight[0], wall->texHeight[1]).constData());
        m->SetAttribute("angle",
                        pairText(wall->textureAngle[0], wall->textureAngle[1]).constData());
        writeFaceExtras(wall, m);
    }
}

namespace {

// A face's product list that is one skirting or cornice line: the band replaced the list.
bool listIsBandLine(const QList<MaterialInfo>& products)
{
    // The size is tested first because first() needs a list that is not empty. A band among
    // several products does not count, since the list then still names others.
    return products.size() == 1 && (products.first().categoryname == ProductCategories::skirting() ||
                                     products.first().categoryname == ProductCategories::cornice());
}

QString texturePath(const MATERIAL3D& material)
{
    // A material without a texture gives an empty path, which callers take as no picture or no
    // band.
    return material.hasTexture ? QString::fromUtf8(material.texture) : QString();
}

QString pathPair(const QString& a, const QString& b)
{
    return a + QLatin1Char(';') + b;
}

}  // namespace

void WallXMLStrategy::writeFaceExtras(const CWall* wall, XMLElement* m)
{
    // Each attribute only when it carries something, so a design without offsets or bands
    // writes what older versions wrote.
    if (wall->texOffset[0] != 0.0 || wall->texOffset[1] != 0.0)
        m->SetAttribute("texOffset", pairText(wall->texOffset[0], wall->texOffset[1]).constData());
    // A face whose list a band line replaced keeps its own picture apart, so it reopens
    // under the band rather than as the band.
    if (listIsBandLine(wall->faceProducts[0]) || listIsBandLine(wall->faceProducts[1])) {
        // One band line on either face is enough to write the attribute, and it then carries the
        // pictures of both faces, since the pair has a place for each.
        const QString paths = pathPair(texturePath(wall->faceMaterial[0]), texturePath(wall->faceMaterial[1]));
        m->SetAttribute("facePath", paths.toUtf8().constData());
    }
    // Points at the wall's own two-entry arrays, one entry per face, so that a single loop writes
    // skirting and cornice alike. The prefix starts the names of all four attributes, as in
    // skirtingPath and skirtingHeight.
    struct BandFields
    {
        const char* prefix;
        const int* height;
        const MATERIAL3D* material;
        const double* texWidth;
        const double* texHeight;
    };
    const BandFields bands[2] = {
        {"skirting", wall->skirtingHeight, wall->skirtingMaterial, wall->skirtingTexWidth,
         wall->skirtingTexHeight},
        {"cornice", wall->corniceHeight, wall->corniceMaterial, wall->corniceTexWidth,
         wall->corniceTexHeight},
    };
    for (const BandFields& band : bands) {
        // A face has a band only with a height above 0 and a texture. When neither face has one,
        // the whole group of attributes is left out.
        QString path[2];
        for (int f = 0; f < 2; ++f)
            path[f] = band.height[f] > 0 ? texturePath(band.material[f]) : QString();
        if (path[0].isEmpty() && path[1].isEmpty())
            continue;
        const QByteArray prefix(band.prefix);
        m->SetAttribute((prefix + "Path").constData(), pathPair(path[0], path[1]).toUtf8().constData());
        // A face without a band path gets height 0 whatever the wall holds, so path and height
        // agree: a band of height 8 on face 2 alone gives "0;8". The texture sizes below are
        // written as held.
        m->SetAttribute((prefix + "Height").constData(),
                        (HouseXml::formatInt(path[0].isEmpty() ? 0 : band.height[0]) + ';' +
                         HouseXml::formatInt(path[1].isEmpty() ? 0 : band.height[1]))
                            .constData());
        m->SetAttribute((prefix + "TexWidth").constData(),
                        pairText(band.texWidth[0], band.texWidth[1]).constData());
        m->SetAttribute((prefix + "TexHeight").constData(),
                        pairText(band.texHeight[0], band.texHeight[1]).constData());
    }
}

void WallXMLStrategy::writeOpenings(CWall* wall, XMLElement* element)
{
    if (!wall || !element)
        return;
    // Written in the order of the wall's list. An entry that is neither a window nor a door is
    // passed over.
    for (CHomeObject* op : wall->openings) {
        if (auto* window = dynamic_cast<CWallWindow*>(op))
            writeWindow(window, addChild(element, "WallWindow"));
        else if (auto* door = dynamic_cast<CWallDoor*>(op))
            writeDoor(door, addChild(element, "WallDoor"));
    }
}

void WallXMLStrategy::writeWindow(CWallWindow* window, XMLElement* element)
{
    if (!window || !element)
        return;
    addText(element, "position", HouseXml::formatDouble(window->getPosition()));
    // Half the width, although the element is called width; writeDoor does the same.
    addText(element, "width", HouseXml::formatDouble(window->getHalfWidth()));
    // A window stores its upper edge instead of its height: bottom 90 and height 120 give top 210.
    addText(element, "top", HouseXml::formatDouble(window->getBottomHeight() + window->getHeight()));
    addText(element, "bottom", HouseXml::formatDouble(window->getBottomHeight()));
    addText(element, "filePath", window->getFilePath().toUtf8());
}

void WallXMLStrategy::writeDoor(CWallDoor* door, XMLElement* element)
{
    if (!door || !element)
        return;
    addText(element, "position", HouseXml::formatDouble(door->getPosition()));
    addText(element, "width", HouseXml::formatDouble(door->getHalfWidth()));
    addText(element, "bottom", HouseXml::formatDouble(door->getBottomHeight()));
    // Unlike a window, a door stores its height and no top.
    addText(element, "height", HouseXml::formatDouble(door->getHeight()));
    addText(element, "filePath", door->getFilePath().toUtf8());
}

// ---- Reading ----

bool WallXMLStrategy::readViewCenter(XMLElement* root)
{
    HouseFileReader::ViewCentre centre;
    if (!HouseFileReader::readViewCentre(root, &centre, &m_error))
        return false;
    viewCenterX = centre.x;
    viewCenterY = centre.y;
    // Taken only after parsing, to copy the values into the house. With no house open the centre
    // stays in this object, and the call still succeeds.
    DocumentLock lock;
    if (g_house) {
        g_house->viewCentreX = viewCenterX;
        g_house->viewCentreY = viewCenterY;
    }
    return true;
}

bool WallXMLStrategy::read(XMLElement* root)
{
    std::vector<HouseFileReader::Wall> records;
    if (!HouseFileReader::readWalls(root, &records, &m_error))
        return false;
    return build(records);
}

bool WallXMLStrategy::build(const std::vector<HouseFileReader::Wall>& records)
{
    // Unique, so that a second build on this object does not queue the same pair twice and have it
    // released twice. Direct, so the pair is in the relay's queue when the emit returns.
    connect(this, &WallXMLStrategy::emitWallPaperLoadFinished, MaterialEventRelay::instance(),
            &MaterialEventRelay::enqueueWallPaper,
            Qt::ConnectionType(Qt::DirectConnection | Qt::UniqueConnection));

    if (!houseIsOpen())
        return false;
    // May be null; the walls then join the house alone.
    CSceneMan* scene = g_sceneMan;
    // Walls stored without their corners have square ends: their joints are made once all
    // walls are in, so that no outer corner is left notched.
    QVector<CWall*> withoutCorners;
    for (const HouseFileReader::Wall& record : records) {
        // A stop keeps the walls already added and still returns true. The loader thread tells a
        // cancelled load from a finished one by looking at the stop flag itself.
        if (stopRequested())
            break;
        CWall* wall = buildWall(record);
        if (record.cornerCount == 0)
            withoutCorners.append(wall);
        {
            // One lock covers both lists, so whoever holds the document lock sees the wall in the
            // house and in the scene list, or in neither. It is taken anew for each wall, which
            // lets other threads in between.
            DocumentLock lock;
            g_house->walls.append(wall);
            if (scene) {
                for (CHomeObject* op : wall->openings)
                    scene->addObject(op);
                scene->addObject(wall);
            }
        }
        // Sent after the wall has joined the house, because the GUI thread may deliver the event
        // at once and its receiver counts on finding the wall there.
        readWallMaterial(wall, record.material);
    }
    // Skipped after a stop, when neighbouring walls may be missing.
    if (!stopRequested())
        Utils::joinWallEnds(withoutCorners);
    return true;
}

// Returns a finished wall that is not yet in the house; the caller takes ownership. The document
// lock is held only while the wall is constructed, so the slow loading of models and building of
// the mesh do not block other threads.
CWall* WallXMLStrategy::buildWall(const HouseFileReader::Wall& r)
{
    // Owned here until it is whole: memory running out part way must not leak it.
    std::unique_ptr<CWall> owner;
    {
        DocumentLock lock;  // the wall takes the next number of the house's counter
        owner = std::make_unique<CWall>();
    }
    CWall* wall = owner.get();
    // Derived values from the end points first (square ends), then what the file stores.
    wall->halfThickness = r.halfThickness;
    wall->height = r.height;
    const CPlanPoint ends[2] = {r.start, r.end};
    wall->setEndPoints(ends, 2);
    if (r.hasLength)
        wall->length = r.length;
    // With a count of 0 the square corners from setEndPoints stay, and build joins such walls at
    // the end.
    for (int k = 0; k < r.cornerCount; ++k)
        wall->cornerPoints[k] = r.corners[k];
    for (int k = 0; k < 2; ++k) {
        if (r.hasSlope[k]) {
            wall->sideSlope[k][0] = r.slope[k][0];
            wall->sideSlope[k][1] = r.slope[k][1];
        }
    }
    if (r.hasNormal) {
        wall->direction[0] = r.direction[0];
        wall->direction[1] = r.direction[1];
    }
    wall->isMainWall = r.mainWall;

    // Openings in file order; an opening whose model does not load is dropped.
    std::vector<bool> kept;
    // One flag per stored opening, in the same order, so that the spans of dropped openings can be
    // left out below. The wall's own list holds only those that were placed and cannot be matched
    // by index.
    for (const HouseFileReader::Opening& o : r.openings)
        kept.push_back(readOpening(wall, o));

    // The bounds: as stored when they hold one span per opening element (less the spans of
    // dropped openings), else made from the openings the wall holds.
    std::fill(std::begin(wall->openingBounds), std::end(wall->openingBounds), 0.0);
    // The stored list is start, two values per opening, end: six values make (6 - 2) / 2 = 2
    // spans. No list gives -1, which equals no opening count and so leads to the computed bounds.
    const int storedSpans = r.bounds.empty() ? -1 : int(r.bounds.size() - 2) / 2;
    int n = 0;
    if (storedSpans == int(r.openings.size())) {
        wall->openingBounds[n++] = r.bounds.front();
        for (int i = 0; i < storedSpans; ++i) {
            // With stored bounds 0, 100, 200, 300, 380, 500 and the first of two openings dropped,
            // the wall gets 0, 300, 380, 500.
            if (!kept[i])
                continue;
            wall->openingBounds[n++] = r.bounds[2 * i + 1];
            wall->openingBounds[n++] = r.bounds[2 * i + 2];
        }
        wall->openingBounds[n++] = r.bounds.back();
    } else {
        // Here the spans come from the placed openings, in the order of the wall's list. The
        // position is the middle of an opening: position 150 and half width 40 give 110 and 190.
        wall->openingBounds[n++] = 0.0;
        for (CHomeObject* op : wall->openings) {
            const auto* o = static_cast<CWallOpening*>(op);
            wall->openingBounds[n++] = o->getPosition() - o->getHalfWidth();
            wall->openingBounds[n++] = o->getPosition() + o->getHalfWidth();
        }
        wall->openingBounds[n++] = wall->length;
    }

    // The model and mesh come last, once corners, openings and bounds have their final values; a
    // change to those above would not reach geometry already made.
    wall->createModel();
    wall->updateTransform();
    wall->buildMesh();
    // Gives up ownership without deleting; build puts the wall into the house's list.
    return owner.release();
}

void WallXMLStrategy::readWallMaterial(CWall* wall, const HouseFileReader::WallMaterial& m)
{
    if (!m.present)
        return;
    // Always two records, even for a face without products, because the receiver and
    // WallEvent::release both count on an array of exactly two.
    auto** pair = new WallEventPtr[2];
    for (int i = 0; i < 2; ++i) {
        auto* e = new WallEvent;
        e->wall = wall;
        e->matPath = m.matPath[i];
        e->type = m.type[i];
        e->face = m.face[i];
        e->texHeight = m.texHeight[i];
        e->texWidth = m.texWidth[i];
        e->angle = m.angle[i];
        e->texOffset = m.texOffset[i];
        e->hasFacePath = m.hasFacePath;
        e->facePath = m.facePath[i];
        // Filled by position, so the order has to follow the fields of WallEvent::Band: path,
        // height, texture width, texture height.
        e->skirting = {m.skirting.path[i], m.skirting.height[i], m.skirting.texWidth[i],
                       m.skirting.texHeight[i]};
        e->cornice = {m.cornice.path[i], m.cornice.height[i], m.cornice.texWidth[i],
                      m.cornice.texHeight[i]};
        pair[i] = e;
    }
    // The pair belongs to the relay from here on and must not be touched again: the GUI thread may
    // already have released it.
    emit emitWallPaperLoadFinished(pair);
}

// Returns whether the opening was placed on the wall. On false its model path is noted as skipped,
// and buildWall leaves its span out of the bounds; the wall itself is still built.
bool WallXMLStrategy::readOpening(CWall* wall, const HouseFileReader::Opening& r)
{
    OpeningPlacement::Stored stored;
    stored.kind = r.door ? OpeningPlacement::Kind::Door : OpeningPlacement::Kind::Window;
    stored.modelPath = r.filePath;
    stored.position = r.position;
    stored.halfWidth = r.halfWidth;
    // Both top and height are handed on, although writeWindow stores only the first and writeDoor
    // only the second; the kind set above tells which sort of opening it is.
    stored.top = r.top;
    stored.bottom = r.bottom;
    stored.height = r.height;
    if (OpeningPlacement::placeStored(*wall, stored))
        return true;
    noteSkipped(r.filePath);
    return false;
}
