/*
 * Sweeps an outline along 3D polylines and sends the surface to OpenGL. addProfile and addPath
 * collect the input, preparedPaths joins and bevels a copy of the paths, buildStrips places the
 * outline as a ring at each prepared point and links neighbouring rings, and draw emits the
 * strips. Only the first stored profile is swept, and without a profile or a path nothing is
 * drawn. The surface has no end caps, and it closes around the path only if the outline repeats
 * its first point.
 */
#include <GL/glew.h>

#include "Scene/Extrude.h"

#include "Scene/ElementRecord.h"

#include <QByteArray>

#include <algorithm>
#include <cmath>

namespace {

// Tenths of a scene unit, as the single-precision factor.
constexpr float tenth = 0.1f;

struct Frame {
    CVector3 right;
    CVector3 up;
};

// The profile's axes for a path direction t: right is horizontal (x for a vertical t).
Frame frameOf(const CVector3& t)
{
    Frame f{CVector3(1.0f, 0.0f, 0.0f), CVector3(0.0f, 0.0f, 0.0f)};
    // For a vertical t both horizontal parts are zero and leave nothing to normalise, so right
    // stays (1, 0, 0). For t = (0, 0, 1), right is (-1, 0, 0) and up is (0, 1, 0).
    if (std::fabs(t.y) != 1.0f)
        f.right = normalizeVector(CVector3(-t.z, 0.0f, t.x));
    f.up = crossProduct(f.right, t);
    return f;
}

CVector3 direction(const CVector3& from, const CVector3& to)
{
    return normalizeVector(subtractVectors(to, from));
}

// The profile point h placed around the path point p.
CVector3 ringPoint(const CVector3& p, const Frame& f, const CExtrude::Profile& profile, int h)
{
    // A point at x 150 with originX 50 lands 0.1 * 100 = 10 units along right. Widening first
    // keeps the difference of two extreme ints from overflowing.
    const float across = tenth * static_cast<float>(static_cast<long long>(profile.points[2 * h]) - profile.originX);
    const float along = tenth * static_cast<float>(static_cast<long long>(profile.points[2 * h + 1]) - profile.originY);
    return addVectors(addVectors(p, scaleVector(across, f.right)), scaleVector(along, f.up));
}

} // namespace

CExtrude::CExtrude() = default;

CExtrude::~CExtrude()
{
    clear();
}

void CExtrude::setName(const char* text)
{
    m_name = text ? ElementRecord::decodeName(QByteArray(text)) : QString();
}

void CExtrude::useModelFile(const char* text)
{
    m_mode = 1;
    setName(text);
}

bool CExtrude::clear()
{
    m_name.clear();
    m_profiles.clear();
    m_paths.clear();
    m_ringSize = 0;
    return true;
}

void CExtrude::addProfile(const int* pairs, int count, int originX, int originY, double p, double q)
{
    if (count < 0 || (count > 0 && !pairs))
        return;
    const std::vector<int> points(pairs, pairs + 2 * static_cast<size_t>(count));
    for (size_t i = 0; i + 1 < m_profiles.size(); ++i) {
        const Profile& r = m_profiles[i];
        if (r.count == count && r.originX == originX && r.originY == originY && r.p == p && r.q == q &&
            r.points == points)
            return;
    }
    Profile profile;
    profile.points = points;
    profile.count = count;
    profile.originX = originX;
    profile.originY = originY;
    profile.p = p;
    profile.q = q;
    m_profiles.push_back(std::move(profile));
    m_mode = 0;
    m_ringSize = std::max(m_ringSize, count);
}

void CExtrude::addPath(const CVector3* points, unsigned int count)
{
    // No empty path is ever stored, which the calls of front() and back() here and in
    // preparedPaths rely on.
    if (count == 0 || !points)
        return;
    const Path added(points, points + count);
    // The last record is left out. A path that starts where it ends is appended after it, unless
    // an earlier record takes it, and preparedPaths then makes the join.
    for (size_t i = 0; i + 1 < m_paths.size(); ++i) {
        Path& r = m_paths[i];
        if (vectorsEqual(r.back(), added.front())) {
            // Skipping the first point keeps the shared one from appearing twice.
            r.insert(r.end(), added.begin() + 1, added.end());
            return;
        }
        if (vectorsEqual(r.front(), added.back())) {
            Path joined = added;
            joined.insert(joined.end(), r.begin() + 1, r.end());
            r = std::move(joined);
            return;
        }
    }
    m_paths.push_back(added);
}

std::vector<CExtrude::Path> CExtrude::preparedPaths() const
{
    // Join each record with the records after it that start where it ends.
    std::vector<Path> joined;
    for (const Path& record : m_paths) {
        // Only neighbours in storage order are joined: A-B, B-C becomes A-B-C, while B-C, A-B
        // stays two paths.
        if (!joined.empty() && vectorsEqual(joined.back().back(), record.front()))
            joined.back().insert(joined.back().end(), record.begin() + 1, record.end());
        else
            joined.push_back(record);
    }

    std::vector<Path> prepared;
    prepared.reserve(joined.size());
    for (const Path& record : joined) {
        // A point repeated in a row gives no direction; it is taken once.
        Path p;
        for (const CVector3& point : record)
            if (p.empty() || !vectorsEqual(p.back(), point))
                p.push_back(point);
        const size_t n = p.size();
        if (n <= 2) {
            prepared.push_back(std::move(p));
            continue;
        }
        // Each interior corner gets a point 4 units before and one 4 units after it.
        Path bevelled;
        // Two ends plus three points for each of the n - 2 corners: 3 points become 5.
        bevelled.reserve(3 * n - 4);
        bevelled.push_back(p[0]);
        for (size_t i = 1; i + 1 < n; ++i) {
            // For (0, 0, 0), (100, 0, 0), (100, 0, 100) the corner becomes (96, 0, 0), (100, 0,
            // 0), (100, 0, 4), which spreads the turn over three rings.
            bevelled.push_back(subtractVectors(p[i], scaleVector(4.0f, direction(p[i - 1], p[i]))));
            bevelled.push_back(p[i]);
            bevelled.push_back(addVectors(p[i], scaleVector(4.0f, direction(p[i], p[i + 1]))));
        }
        bevelled.push_back(p[n - 1]);
        prepared.push_back(std::move(bevelled));
    }
    return prepared;
}

std::vector<CExtrude::Strip> CExtrude::buildStrips() const
{
    std::vector<Strip> strips;
    if (m_profiles.empty() || m_paths.empty())
        return strips;
    const Profile& profile = m_profiles.front();
    // The sweep uses the first profile's own points (never more than it has).
    const int ring = std::min(profile.count, static_cast<int>(profile.points.size() / 2));
    if (ring <= 0)
        return strips;

    std::vector<CVector3> current(static_cast<size_t>(ring));
    std::vector<CVector3> next(static_cast<size_t>(ring));
    // These live outside the loops because the last point of a ring has no quad of its own and
    // repeats the normal before it. With a one-point ring no normal is ever set.
    bool hasNormal = false;
    CVector3 normal(0.0f, 0.0f, 0.0f);

    for (const Path& p : preparedPaths()) {
        const size_t n = p.size();
        if (n < 2)
            continue;
        const bool closed = vectorsEqual(p[0], p[n - 1]);
        CVector3 t = direction(p[0], p[1]);
        // The first ring of a closed path faces halfway between the arriving and the leaving
        // direction. The last ring uses the same sum below, so the two coincide and the seam
        // closes.
        if (closed && n > 3)
            t = normalizeVector(addVectors(t, direction(p[n - 2], p[n - 1])));
        Frame f = frameOf(t);
        for (int h = 0; h < ring; ++h)
            current[h] = ringPoint(p[0], f, profile, h);

        for (size_t i = 1; i < n; ++i) {
            CVector3 m;
            if (i + 1 < n)
                m = addVectors(direction(p[i - 1], p[i]), direction(p[i], p[i + 1]));
            else if (closed)
                m = addVectors(direction(p[0], p[1]), direction(p[i - 1], p[i]));
            else
                m = subtractVectors(p[i], p[i - 1]);
            // The sum of two unit directions points along their bisector, so an interior ring
            // stands evenly between its segments. At an open end the last segment alone decides.
            f = frameOf(normalizeVector(m));

            Strip strip;
            strip.reserve(static_cast<size_t>(ring));
            for (int h = 0; h < ring; ++h) {
                next[h] = ringPoint(p[i], f, profile, h);
                if (h + 1 < ring) {
                    normal = normalizeVector(crossProduct(subtractVectors(current[h + 1], current[h]),
                                                          subtractVectors(next[h], current[h])));
                    hasNormal = true;
                }
                StripStep step;
                step.hasNormal = hasNormal;
                step.normal = normal;
                step.from = current[h];
                step.to = next[h];
                strip.push_back(step);
            }
            strips.push_back(std::move(strip));
            // The ring just made starts the next strip, so adjoining strips share their edge
            // exactly.
            current.swap(next);
        }
    }
    return strips;
}

void CExtrude::draw()
{
    if (m_mode == 1) {
        drawModelFile();
        return;
    }
    const std::vector<Strip> strips = buildStrips();
    if (strips.empty())
        return;
    glColor3ub(red, green, blue);
    for (const Strip& strip : strips) {
        glBegin(GL_TRIANGLE_STRIP);
        for (const StripStep& step : strip) {
            if (step.hasNormal)
                glNormal3f(step.normal.x, step.normal.y, step.normal.z);
            glVertex3f(step.from.x, step.from.y, step.from.z);
            glVertex3f(step.to.x, step.to.y, step.to.z);
        }
        glEnd();
    }
}
