#pragma once
#include "math/CVector3.h"

#include <QString>

#include <vector>

// A flat profile swept along one or more 3D polylines and drawn in immediate mode as
// triangle strips in one fixed colour. The profile turns with the path, and every
// interior corner of a path is bevelled with extra points 4 units before and after it.
//
// Profiles are integer outlines in tenths of a scene unit, measured from a profile origin
// (the profile point that lies on the path). Paths that meet end to start are joined.
// In model-file mode the shape names a model file instead, and draws nothing.
//
// Drawing prepares a joined and bevelled copy of the stored paths each time; the stored
// paths are not changed, so every draw gives the same strips.
class CExtrude
{
public:
    struct Profile {
        std::vector<int> points;  // x, y pairs
        int count = 0;
        int originX = 0;
        int originY = 0;
        double p = 0.0;
        double q = 0.0;
    };
    using Path = std::vector<CVector3>;

    // One vertex pair of a strip: the normal in force, the vertex on the current ring and
    // the vertex on the next ring.
    struct StripStep {
        bool hasNormal = false;
        CVector3 normal{0.0f, 0.0f, 0.0f};
        CVector3 from{0.0f, 0.0f, 0.0f};
        CVector3 to{0.0f, 0.0f, 0.0f};
    };
    using Strip = std::vector<StripStep>;

    CExtrude();
    virtual ~CExtrude();

    CExtrude(const CExtrude&) = delete;
    CExtrude& operator=(const CExtrude&) = delete;

    // The name (UTF-8, or GB18030 for older texts).
    void setName(const char* text);
    // Model-file mode, naming the file.
    void useModelFile(const char* text);

    // Appends a profile of `count` point pairs unless an equal one is stored before the
    // last record; makes the shape a sweep again.
    void addProfile(const int* pairs, int count, int originX, int originY, double p, double q);
    // Appends a path, or joins it to a stored record (other than the last one) whose last
    // point is its first point, or whose first point is its last point.
    void addPath(const CVector3* points, unsigned int count);

    // The sweep (model-file mode: drawModelFile). Needs a current GL context.
    void draw();
    // Model files are not drawn.
    void drawModelFile() {}
    // Forgets the name, the profiles and the paths; the mode stays. Returns true.
    bool clear();

    // The stored paths joined where one ends at the next one's start, and bevelled.
    std::vector<Path> preparedPaths() const;
    // The triangle strips draw() emits, one per segment of each prepared path.
    std::vector<Strip> buildStrips() const;

    int mode() const { return m_mode; }
    QString name() const { return m_name; }
    int ringSize() const { return m_ringSize; }
    const std::vector<Profile>& profiles() const { return m_profiles; }
    const std::vector<Path>& paths() const { return m_paths; }

    // Colour of the sweep.
    static constexpr unsigned char red = 211;
    static constexpr unsigned char green = 118;
    static constexpr unsigned char blue = 49;

private:
    int m_mode = 0;
    QString m_name;
    std::vector<Profile> m_profiles;
    std::vector<Path> m_paths;
    int m_ringSize = 0;
};
