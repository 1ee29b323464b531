/*
 * Checks the names derived from a house file's path and the cameras used for an opened house.
 * These are plain functions from arguments to values, so the tests need no files, window or scene
 * and compare tables of inputs with results.
 */
#include "app/HouseFileNames.h"

#include <gtest/gtest.h>

TEST(HouseFileNames, HouseNamesFollowTheFile)
{
    // For a file, the folder and the last extension go. For a template, the path is cut at its
    // first dot wherever that is: "abc.def.xml" gives "abc", "dir.v2/house" gives "dir", and a
    // path starting with "./" gives nothing.
    const struct
    {
        const char* path;
        const char* ofFile;
        const char* ofTemplate;
    } cases[] = {
        {"/home/u/plans/flat.xml", "flat", "/home/u/plans/flat"},
        {"abc.def.xml", "abc.def", "abc"},
        {"noext", "noext", "noext"},
        {"./HouseTmpl/新户型.XML", "新户型", ""},
        {"dir.v2/house", "house", "dir"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HouseFileNames::houseNameOfFile(QString::fromUtf8(c.path)), QString::fromUtf8(c.ofFile)) << c.path;
        EXPECT_EQ(HouseFileNames::houseNameOfTemplate(QString::fromUtf8(c.path)), QString::fromUtf8(c.ofTemplate))
            << c.path;
    }
    EXPECT_EQ(HouseFileNames::reservedHousePath(QStringLiteral("./HouseTmpl/"), QStringLiteral("小屋")),
              QStringLiteral("./HouseTmpl/小屋.xml"));
}

TEST(OpenedHouseView, CamerasAimAtTheViewCentre)
{
    const VECTOR3D orbitEye = OpenedHouseView::orbitEye(0.0, 0.0);
    EXPECT_FLOAT_EQ(orbitEye.x, 0.0f);
    EXPECT_FLOAT_EQ(orbitEye.y, 2000.0f);
    EXPECT_NEAR(orbitEye.z, 1176.47f, 0.01f);
    const VECTOR3D orbitTarget = OpenedHouseView::orbitTarget(300.0, -40.0);
    EXPECT_FLOAT_EQ(orbitTarget.x, 300.0f);
    EXPECT_FLOAT_EQ(orbitTarget.y, 0.0f);
    EXPECT_FLOAT_EQ(orbitTarget.z, -40.0f);
}

TEST(OpenedHouseView, TheWalkThroughNeverLooksAtItsOwnEye)
{
    const struct
    {
        // The first two centres lie on the origin or less than one unit from it, the point the
        // walk-through otherwise looks at.
        double cx, cz;
    } centres[] = {{0, 0}, {0.25, -0.5}, {500, 0}, {0, -300}, {-1200, 800}};
    for (const auto& c : centres) {
        const VECTOR3D eye = OpenedHouseView::walkEye(c.cx, c.cz);
        const VECTOR3D target = OpenedHouseView::walkTarget(c.cx, c.cz);
        EXPECT_FLOAT_EQ(eye.y, 170.0f);
        EXPECT_FLOAT_EQ(target.y, 170.0f) << "the walk-through looks level";
        // Eye and target have the same height, so only x and z can keep them apart; at distance
        // zero there would be no direction to look in.
        const float dx = target.x - eye.x;
        const float dz = target.z - eye.z;
        EXPECT_GE(dx * dx + dz * dz, 1.0f) << c.cx << ", " << c.cz;
    }
    // Away from the origin it looks towards the origin.
    const VECTOR3D target = OpenedHouseView::walkTarget(500, 0);
    EXPECT_FLOAT_EQ(target.x, 0.0f);
    EXPECT_FLOAT_EQ(target.z, 0.0f);
}
