/*
 * Turns the children of a house file's root element into plain records and checks the numbers as
 * they are read. Walls, furniture and rooms share readAllNamed(), which tests the size bounds of
 * the house and then hands each child of the wanted name to the reader for that kind. The helpers
 * report a bad value by throwing a Refusal, which the public functions turn into false and a
 * message, so the helpers need no error results of their own. checkAll() runs all four reads and
 * drops the records.
 */
#include "housefile/HouseFileReader.h"

#include "housefile/HouseLimits.h"
#include "housefile/HouseXml.h"

#include <QStringList>

#include <tinyxml2.h>

#include <cmath>
#include <cstring>

using tinyxml2::XMLElement;

namespace {

// Thrown inside this file only, caught by each read function.
struct Refusal
{
    QString message;
};

[[noreturn]] void refuse(const XMLElement* e, const QString& what)
{
    throw Refusal{QStringLiteral("line %1: <%2>: %3")
                      .arg(e ? e->GetLineNum() : 0)
                      .arg(QString::fromUtf8(e ? e->Name() : "?"), what)};
}

bool nameIs(const XMLElement* e, const char* name)
{
    return std::strcmp(e->Name(), name) == 0;
}

// Element names compared after trimming blanks (older writers padded some).
bool trimmedNameIs(const XMLElement* e, const char* name)
{
    return QString::fromUtf8(e->Name()).trimmed() == QLatin1String(name);
}

constexpr double kLimit = HouseFileReader::maxMagnitude;
// This is 10000000 + 2 * 10000000 = 30000000: above the longest diagonal, about 28284271, and
// twice it is 60000000, far below the largest int. The assertions below tie the three constants
// together, so raising one alone may stop the build.
constexpr double kDerivedLimit = HouseFileReader::maxDerived;
// The longest wall (the diagonal, 2 sqrt 2 times the bound) and the farthest corner.
static_assert(kDerivedLimit >= 2.83 * kLimit, "a wall between two ends within the bound");
static_assert(kDerivedLimit >= kLimit + HouseFileReader::maxDirection * kLimit, "a corner of such a wall");
static_assert(2.0 * kDerivedLimit < 2147483647.0, "sums of plan values within int");

bool withinLimit(double v, double limit = kLimit)
{
    // Both comparisons are false for NaN, so a NaN counts as out of range, as an infinity does.
    return v >= -limit && v <= limit;
}

// A double text; an empty or missing text is 0.
double textNumber(const XMLElement* parent, const char* child, double limit = kLimit)
{
    const XMLElement* e = parent->FirstChildElement(child);
    if (!e)
        return 0.0;
    double v = 0.0;
    if (!HouseXml::parseDouble(e->GetText(), &v))
        refuse(e, QStringLiteral("'%1' is not a number").arg(HouseXml::text(e->GetText())));
    if (!withinLimit(v, limit))
        refuse(e, QStringLiteral("%1 is out of range").arg(v));
    return v;
}

// A double attribute; missing (or empty) keeps *value.
void attributeNumber(const XMLElement* e, const char* name, double* value, double limit = kLimit)
{
    const char* text = e->Attribute(name);
    if (!text || !*text)
        return;
    double v = 0.0;
    if (!HouseXml::parseDouble(text, &v))
        refuse(e, QStringLiteral("attribute %1 '%2' is not a number")
                      .arg(QLatin1String(name), HouseXml::text(text)));
    if (!withinLimit(v, limit))
        refuse(e, QStringLiteral("attribute %1 %2 is out of range").arg(QLatin1String(name)).arg(v));
    *value = v;
}

// An int attribute; missing (or empty) keeps *value.
void attributeInt(const XMLElement* e, const char* name, int* value, double limit = kLimit)
{
    const char* text = e->Attribute(name);
    if (!text || !*text)
        return;
    int v = 0;
    if (!HouseXml::parseInt(text, &v))
        refuse(e, QStringLiteral("attribute %1 '%2' is not an integer")
                      .arg(QLatin1String(name), HouseXml::text(text)));
    if (!withinLimit(v, limit))
        refuse(e, QStringLiteral("attribute %1 %2 is out of range").arg(QLatin1String(name)).arg(v));
    *value = v;
}

void point(const XMLElement* e, CPlanPoint* p, double limit = kLimit)
{
    attributeInt(e, "x", &p->x, limit);
    attributeInt(e, "y", &p->y, limit);
}

// A whole number of centimetres from a number text, truncated toward zero, within
// [0, limit].
int wholeText(const XMLElement* parent, const char* child, int fallback, int limit)
{
    // The fallback is for a missing element only; one that is there goes through textNumber() and
    // its checks.
    const XMLElement* e = parent->FirstChildElement(child);
    if (!e)
        return fallback;
    const double v = textNumber(parent, child);
    // Tested before the truncation, so -0.5 is refused and does not become 0, while 14.9 passes
    // and gives 14.
    if (v < 0 || v > limit)
        refuse(e, QStringLiteral("%1 is out of range").arg(v));
    return int(v);
}

QString pathText(const XMLElement* parent, const char* child)
{
    const XMLElement* e = parent->FirstChildElement(child);
    // Blanks around the path are trimmed here, whereas pathParts() keeps those around its parts. A
    // missing element gives a null string.
    return e ? HouseXml::normalisePath(HouseXml::text(e->GetText()).trimmed()) : QString();
}

// The ";"-parts of a WallMaterial attribute (empty parts kept), or none when missing.
QStringList parts(const XMLElement* e, const char* name, bool* present)
{
    const char* text = e->Attribute(name);
    *present = text != nullptr;
    // Empty parts keep their place, so that the index stays the side of the wall: ";b" gives an
    // empty part for side 0 and "b" for side 1. An attribute that is there but empty gives one
    // empty part.
    return text ? QString::fromUtf8(text).split(QLatin1Char(';')) : QStringList();
}

// Fills the values for the two sides of a wall from one attribute. A side without a part keeps
// what the caller put there, so "30" sets side 0 and leaves side 1 at its default; parts after the
// second are ignored. The parser is passed in because the attributes differ in what they accept.
template <typename T, typename Parse>
void partValues(const XMLElement* e, const char* name, T values[2], Parse parse)
{
    bool present = false;
    const QStringList list = parts(e, name, &present);
    for (int i = 0; i < 2 && i < list.size(); ++i) {
        const QByteArray part = list.at(i).toUtf8();
        if (!parse(part.constData(), &values[i]))
            refuse(e, QStringLiteral("attribute %1 part '%2' is not a number")
                          .arg(QLatin1String(name), list.at(i)));
        if (!withinLimit(double(values[i])))
            refuse(e, QStringLiteral("attribute %1 part '%2' is out of range")
                          .arg(QLatin1String(name), list.at(i)));
    }
}

bool parseIntOrEmpty(const char* text, int* out)
{
    double v = 0.0;
    if (!HouseXml::parseDouble(text, &v))
        return false;
    // The number is read as a double, so a whole value passes and 2.5 does not. NaN fails the
    // first comparison, since it differs from itself. The range has to be tested before the cast,
    // because converting a double that int cannot hold is undefined.
    if (v != std::trunc(v) || v < -2147483648.0 || v > 2147483647.0)
        return false;
    *out = int(v);
    return true;
}

// Tile sizes of a band: greater than 0 (a zero size would leave the band's repeat undefined).
bool parseTileSize(const char* text, double* out)
{
    double v = 0.0;
    if (!HouseXml::parseDouble(text, &v))
        return false;
    // Zero, negative and NaN sizes are not refused but replaced by 10000, the default that Band
    // starts with.
    if (!(v > 0.0))
        v = 10000.0;
    *out = v;
    return true;
}

// present is true even for an empty attribute, which lets hasFacePath tell an empty picture list
// from a missing one.
void pathParts(const XMLElement* e, const char* name, QString paths[2], bool* present)
{
    const QStringList list = parts(e, name, present);
    for (int i = 0; i < 2 && i < list.size(); ++i)
        paths[i] = HouseXml::normalisePath(list.at(i));
}

void readBand(const XMLElement* e, const char* prefix, HouseFileReader::WallMaterial::Band* band)
{
    // The prefix makes the attribute names: "skirting" gives skirtingPath, skirtingHeight,
    // skirtingTexWidth and skirtingTexHeight. Each joined name is a temporary that lives until the
    // call using it has returned, so its constData() must not be kept.
    const QByteArray p(prefix);
    bool present = false;
    pathParts(e, (p + "Path").constData(), band->path, &present);
    // Band heights are whole centimetres from 0 up.
    partValues(e, (p + "Height").constData(), band->height, parseIntOrEmpty);
    // parseIntOrEmpty() lets negative numbers through, so the lower bound needs its own test. It
    // covers both sides, and a side that was not in the file passes with its default 0.
    for (int height : band->height)
        if (height < 0)
            refuse(e, QStringLiteral("attribute %1Height part '%2' is out of range").arg(QLatin1String(prefix)).arg(height));
    partValues(e, (p + "TexWidth").constData(), band->texWidth, parseTileSize);
    partValues(e, (p + "TexHeight").constData(), band->texHeight, parseTileSize);
}

void readWallMaterial(const XMLElement* wallElement, HouseFileReader::WallMaterial* m)
{
    const XMLElement* e = wallElement->FirstChildElement("WallMaterial");
    if (!e)
        return;
    // Set as soon as the element exists, whatever attributes it has; without the element the
    // record keeps its defaults.
    m->present = true;
    partValues(e, "Face", m->face, parseIntOrEmpty);
    partValues(e, "Type", m->type, parseIntOrEmpty);
    // The face's own tile sizes are kept as parsed, zero included; only the band sizes go through
    // parseTileSize().
    partValues(e, "texWidth", m->texWidth, HouseXml::parseDouble);
    partValues(e, "texHeight", m->texHeight, HouseXml::parseDouble);
    partValues(e, "angle", m->angle, HouseXml::parseDouble);
    bool present = false;
    const QStringList paths = parts(e, "matPath", &present);
    for (int i = 0; i < 2 && i < paths.size(); ++i)
        m->matPath[i] = HouseXml::normalisePath(paths.at(i));
    partValues(e, "texOffset", m->texOffset, HouseXml::parseDouble);
    pathParts(e, "facePath", m->facePath, &m->hasFacePath);
    readBand(e, "skirting", &m->skirting);
    readBand(e, "cornice", &m->cornice);
}

HouseFileReader::Opening readOpening(const XMLElement* e, bool door)
{
    HouseFileReader::Opening o;
    o.door = door;
    o.line = e->GetLineNum();
    // A position is measured along the wall, whose length may pass the plain limit, so it gets the
    // wider one.
    o.position = textNumber(e, "position", kDerivedLimit);
    // The width text goes into halfWidth as it stands; nothing is halved here.
    o.halfWidth = textNumber(e, "width");
    o.bottom = textNumber(e, "bottom");
    // Only one of height and top is filled and the other stays 0, so code using the record has to
    // look at door first.
    if (door)
        o.height = textNumber(e, "height");
    else
        o.top = textNumber(e, "top");
    o.filePath = pathText(e, "filePath");
    return o;
}

HouseFileReader::Wall readWall(const XMLElement* e)
{
    HouseFileReader::Wall w;
    w.line = e->GetLineNum();

    // A point's missing coordinate keeps the value read before it.
    CPlanPoint last;
    // Start, end and corners have to be read in this order, since they share last: after a start
    // of (100, 200), an end point with only an x of 500 becomes (500, 200).
    if (const XMLElement* p = e->FirstChildElement("startPoint"))
        point(p, &last);
    w.start = last;
    if (const XMLElement* p = e->FirstChildElement("endPoint"))
        point(p, &last);
    w.end = last;

    // Like an opening's width, the text is taken over without halving; 12.7 gives 12.
    w.halfThickness = wholeText(e, "thickness", 15, int(kLimit));
    if (const XMLElement* l = e->FirstChildElement("length")) {
        w.hasLength = true;
        w.length = textNumber(e, "length", kDerivedLimit);
        if (w.length < 0)
            refuse(l, QStringLiteral("negative length"));
    }
    // Five is the size of the corners array. Further corner points are ignored, not refused.
    for (const XMLElement* c = e->FirstChildElement("cornerPoint"); c && w.cornerCount < 5;
         c = c->NextSiblingElement("cornerPoint")) {
        // Corners are derived from the wall's ends and thickness and may lie outside the plain
        // limit, hence the wider one.
        point(c, &last, kDerivedLimit);
        w.corners[w.cornerCount++] = last;
    }
    if (const XMLElement* s = e->FirstChildElement("sideSlope")) {
        const char* names[2] = {"side1", "side2"};
        for (int k = 0; k < 2; ++k) {
            if (const XMLElement* side = s->FirstChildElement(names[k])) {
                // This marks the element, not its attributes: a side with only an x counts as
                // given, with 0 for y.
                w.hasSlope[k] = true;
                attributeNumber(side, "x", &w.slope[k][0], HouseFileReader::maxDirection);
                attributeNumber(side, "y", &w.slope[k][1], HouseFileReader::maxDirection);
            }
        }
    }
    w.height = wholeText(e, "height", 300, int(kLimit));
    if (const XMLElement* n = e->FirstChildElement("normal")) {
        w.hasNormal = true;
        attributeNumber(n, "p1", &w.direction[0], HouseFileReader::maxDirection);
        attributeNumber(n, "p2", &w.direction[1], HouseFileReader::maxDirection);
    }
    if (const XMLElement* m = e->FirstChildElement("isMainWall")) {
        if (const char* flag = m->Attribute("flag")) {
            // The attribute is known to exist here, so a failure can only mean that its text is
            // not a truth value. Without the attribute mainWall stays false.
            if (m->QueryBoolAttribute("flag", &w.mainWall) != tinyxml2::XML_SUCCESS)
                refuse(m, QStringLiteral("flag '%1' is not a truth value").arg(HouseXml::text(flag)));
        }
    }
    if (const XMLElement* b = e->FirstChildElement("doorOrWindowInWall")) {
        const QStringList values =
            QString::fromUtf8(b->Attribute("points") ? b->Attribute("points") : "")
                .split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // A wall without openings has two bounds and each opening adds two, so ten openings give
        // at most 2 * 10 + 2 = 22 values. The count is tested before any value is parsed.
        if (values.size() > 2 * HouseFileReader::maxOpenings + 2)
            refuse(b, QStringLiteral("more than %1 openings").arg(HouseFileReader::maxOpenings));
        if (values.size() % 2 != 0)
            refuse(b, QStringLiteral("an odd number of opening bounds"));
        for (const QString& v : values) {
            double d = 0.0;
            if (!HouseXml::parseDouble(v.toUtf8().constData(), &d))
                refuse(b, QStringLiteral("'%1' is not a number").arg(v));
            if (!withinLimit(d, kDerivedLimit))
                refuse(b, QStringLiteral("%1 is out of range").arg(v));
            w.bounds.push_back(d);
        }
    }
    readWallMaterial(e, &w.material);

    // Goes through all the children and not by name, because the names may be padded with blanks.
    // Doors and windows so end up in one list, in file order.
    for (const XMLElement* c = e->FirstChildElement(); c; c = c->NextSiblingElement()) {
        const bool window = trimmedNameIs(c, "WallWindow");
        const bool door = !window && trimmedNameIs(c, "WallDoor");
        if (!window && !door)
            continue;
        // Tested before the push, so the tenth opening is taken and the eleventh refuses the file.
        if (int(w.openings.size()) >= HouseFileReader::maxOpenings)
            refuse(c, QStringLiteral("more than %1 openings").arg(HouseFileReader::maxOpenings));
        w.openings.push_back(readOpening(c, door));
    }
    return w;
}

HouseFileReader::Furniture readPiece(const XMLElement* e)
{
    HouseFileReader::Furniture f;
    f.line = e->GetLineNum();
    // A piece without a center element, or without some of its attributes, gets 0 for what is
    // missing.
    if (const XMLElement* c = e->FirstChildElement("center")) {
        attributeNumber(c, "x", &f.x);
        attributeNumber(c, "y", &f.y);
        attributeNumber(c, "z", &f.z);
    }
    f.angle = textNumber(e, "yAngle");
    f.depth = textNumber(e, "width");
    f.elevation = textNumber(e, "bottom");
    f.width = textNumber(e, "length");
    f.height = textNumber(e, "height");
    f.filePath = pathText(e, "filePath");
    return f;
}

HouseFileReader::Room readRoom(const XMLElement* e)
{
    HouseFileReader::Room r;
    r.line = e->GetLineNum();
    if (const XMLElement* ids = e->FirstChildElement("RelatedWallIds")) {
        r.hasIds = true;
        // The ids stay plain text and are not parsed, so a malformed list passes this reader and
        // checkAll() alike. hasIds tells only that the element was there.
        r.ids = HouseXml::text(ids->Attribute("ids"));
    }
    if (const XMLElement* f = e->FirstChildElement("Floor")) {
        r.hasFloor = true;
        r.matPath = HouseXml::normalisePath(HouseXml::text(f->Attribute("matPath")));
        attributeInt(f, "Type", &r.type);
        attributeNumber(f, "texWidth", &r.texWidth);
        attributeNumber(f, "texHeight", &r.texHeight);
        attributeNumber(f, "angle", &r.angle);
    }
    return r;
}

template <typename Record, typename Read>
bool readAllNamed(const XMLElement* root, const char* name, std::vector<Record>* out,
                  QString* error, Read read)
{
    // Cleared before the first way out, so a caller's old records do not survive a failure. A
    // refusal part way leaves the records read before it in the list.
    out->clear();
    if (!root) {
        if (error)
            *error = QStringLiteral("no root element");
        return false;
    }
    // The bounds first: a house beyond them is refused before any value is read.
    const QString refusal = HouseLimits::refusal(HouseLimits::count(root));
    if (!refusal.isEmpty()) {
        if (error)
            *error = refusal;
        return false;
    }
    try {
        for (const XMLElement* e = root->FirstChildElement(); e; e = e->NextSiblingElement()) {
            // The name must match exactly here; only doors and windows are matched with blanks
            // trimmed. Other children are skipped without an error, and the records keep the
            // file's order.
            if (nameIs(e, name))
                out->push_back(read(e));
        }
    } catch (const Refusal& r) {
        // Only a Refusal is turned into a message; another exception, such as a failed allocation,
        // goes on to the caller.
        if (error)
            *error = r.message;
        return false;
    }
    return true;
}

}  // namespace

bool HouseFileReader::readWalls(const XMLElement* root, std::vector<Wall>* out, QString* error)
{
    return readAllNamed(root, "Wall", out, error, readWall);
}

bool HouseFileReader::readFurniture(const XMLElement* root, std::vector<Furniture>* out,
                                    QString* error)
{
    return readAllNamed(root, "Furniture", out, error, readPiece);
}

bool HouseFileReader::readRooms(const XMLElement* root, std::vector<Room>* out, QString* error)
{
    return readAllNamed(root, "Room", out, error, readRoom);
}

bool HouseFileReader::readViewCentre(const XMLElement* root, ViewCentre* out, QString* error)
{
    *out = ViewCentre();
    if (!root) {
        if (error)
            *error = QStringLiteral("no root element");
        return false;
    }
    // The size bounds are not counted for this single element. A refusal of the second attribute
    // leaves the first already stored in out.
    try {
        if (const XMLElement* e = root->FirstChildElement("ViewCenter")) {
            attributeNumber(e, "viewCenterX", &out->x);
            attributeNumber(e, "viewCenterY", &out->y);
        }
    } catch (const Refusal& r) {
        if (error)
            *error = r.message;
        return false;
    }
    return true;
}

bool HouseFileReader::checkAll(const XMLElement* root, QString* error)
{
    std::vector<Wall> walls;
    std::vector<Furniture> furniture;
    std::vector<Room> rooms;
    ViewCentre centre;
    // The chain stops at the first read that fails, so error holds that read's message and a later
    // one cannot overwrite it. The view centre comes first, and a null root is already refused
    // there.
    return readViewCentre(root, &centre, error) && readWalls(root, &walls, error)
           && readFurniture(root, &furniture, error) && readRooms(root, &rooms, error);
}
