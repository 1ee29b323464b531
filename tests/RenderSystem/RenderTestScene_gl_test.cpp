// The rendering test scene drawn by the fast frame into a 256 x 256 single-sample frame
// buffer: what the views show, the selection box, see-through glass, the stencil
// shadows and their kept volumes. The pictures go to <build>/test-images/.
#include "support/GLTestFixture.h"

#include "RenderTestScene.h"
#include "StdoutCapture.h"

#include "camera/Camera.h"
#include "Scene/Ceiling.h"
#include "Scene/DocumentLock.h"
#include "Scene/Floor.h"
#include "Scene/Furniture.h"
#include "Scene/SceneMan.h"
#include "Scene/Wall.h"
#include "Scene/WallDoor.h"
#include "Scene/WallWindow.h"
#include "mesh/tModel.h"

#include <QTemporaryDir>

#include <memory>

namespace {

const VECTOR3D noCache(CObject::noShadowCache, CObject::noShadowCache, CObject::noShadowCache);

class SceneTest : public GLTestFixture
{
protected:
    void SetUp() override
    {
        GLTestFixture::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(m_folder.isValid());
        m_scene = std::make_unique<RenderTestScene>();
        QString error;
        bool built = false;
        capturedStdout([&] { built = m_scene->build(m_folder.path(), width(), height(), &error); });
        ASSERT_TRUE(built) << error.toStdString();
        drainErrors();
    }

    void TearDown() override
    {
        if (m_gl.makeCurrent())
            m_scene.reset();
        GLTestFixture::TearDown();
    }

    QImage render(int mode, bool shadows, bool miniMap = false)
    {
        m_scene->useView(mode);
        m_scene->renderer().setShadowEnabled(shadows);
        m_scene->frame(miniMap);
        return image();
    }

    // The pixel of a scene point under the current camera, from an image (top row first).
    QRgb at(const QImage& img, float x, float y, float z)
    {
        int px = 0, py = 0;
        EXPECT_TRUE(m_scene->project(x, y, z, &px, &py));
        return img.pixel(px, img.height() - 1 - py);
    }

    static int brightness(QRgb p) { return qRed(p) + qGreen(p) + qBlue(p); }

    QTemporaryDir m_folder;
    std::unique_ptr<RenderTestScene> m_scene;
};

}

TEST_F(SceneTest, ViewsArePicturedWithShadowsOffAndOn)
{
    const char* names[3] = {"plan", "orbit", "walk"};
    for (int mode = 0; mode < 3; ++mode) {
        for (bool shadows : {false, true}) {
            render(mode, shadows, true);
            const QString name =
                QStringLiteral("scene-%1-shadows-%2").arg(QLatin1String(names[mode]), shadows ? "on" : "off");
            saveImage(name);
        }
    }
    EXPECT_TRUE(drainErrors().empty());
}

TEST_F(SceneTest, SkyShowsInTheThreeDViewsOnly)
{
    const QImage plan = render(0, false);
    EXPECT_EQ(plan.pixel(2, 2), qRgb(0, 0, 0));  // the clear colour around the room
    const QImage orbit = render(1, false);
    EXPECT_NE(orbit.pixel(2, 2), qRgb(0, 0, 0));
    // In the walk-through the sky shows through the glass of the window.
    const QImage walk = render(2, false);
    EXPECT_GT(brightness(at(walk, -36, 171, -201)), 200);
    EXPECT_TRUE(drainErrors().empty());
}

TEST_F(SceneTest, SelectedPieceHasARedOutline)
{
    const auto redPixels = [](const QImage& img) {
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const QRgb p = img.pixel(x, y);
                n += qRed(p) > 220 && qGreen(p) < 40 && qBlue(p) < 40;
            }
        return n;
    };
    EXPECT_EQ(redPixels(render(1, false)), 0);
    g_sceneMan->setSelectedObject(m_scene->box());
    const QImage selected = render(1, false);
    saveImage("scene-orbit-selected");
    EXPECT_GT(redPixels(selected), 40);
    g_sceneMan->setSelectedObject(nullptr);
}

TEST_F(SceneTest, HalfTransparentGlassIsBlendedOverWhatIsBehindIt)
{
    const QImage without = render(2, false);
    const QRgb sky = at(without, 36, 171, -201);
    // A chest outside behind the right pane, listed after the window: drawn in list
    // order, the glass would have hidden it in the depth buffer.
    ASSERT_NE(m_scene->addBox(87.0, -320.0, 131.0), nullptr);
    const QImage with = render(2, false);
    saveImage("scene-walk-chest-behind-glass");
    const QRgb chest = at(with, 36, 171, -201);
    EXPECT_GT(qRed(chest) - qBlue(chest), qRed(sky) - qBlue(sky) + 30) << std::hex << chest << " " << sky;
}

TEST_F(SceneTest, BoxShadowDarkensTheFloorAwayFromTheEveningLight)
{
    capturedStdout([&] { m_scene->renderer().setTimeOfDay(11120); });
    const QImage off = render(1, false);
    saveImage("scene-orbit-evening-shadows-off");
    const QImage on = render(1, true);
    saveImage("scene-orbit-evening-shadows-on");
    // The chest spans x 10..110 and z -10..50; light 0 stands high in -z.
    const QRgb shadowedOn = at(on, 60, 1, 62), shadowedOff = at(off, 60, 1, 62);
    EXPECT_LT(brightness(shadowedOn), brightness(shadowedOff) - 40) << std::hex << shadowedOn << " " << shadowedOff;
    // Away from the chest the floor is as it was.
    EXPECT_EQ(at(on, -100, 1, 100), at(off, -100, 1, 100));
    EXPECT_EQ(at(on, 60, 1, -80), at(off, 60, 1, -80));
    EXPECT_FALSE(m_scene->renderer().isComputingShadows());
    EXPECT_TRUE(drainErrors().empty());
}

TEST_F(SceneTest, ShadowsOffLeaveNoCasterWithAKeptVolume)
{
    std::vector<CObject*> casters{m_scene->box(), m_scene->door(), m_scene->groundSlab()};
    for (int i = 0; i < 4; ++i)
        casters.push_back(m_scene->wall(i));
    render(1, true);
    EXPECT_EQ(m_scene->box()->shadowCachePosition, m_scene->box()->position());
    EXPECT_TRUE(m_scene->box()->shadowsEnabled);
    render(1, false);
    for (CObject* obj : casters) {
        EXPECT_EQ(obj->shadowCachePosition, noCache) << obj->getKind();
        EXPECT_EQ(obj->shadowCacheRotation, noCache) << obj->getKind();
    }
    EXPECT_FALSE(m_scene->box()->shadowsEnabled);
    EXPECT_FALSE(m_scene->door()->shadowsEnabled);
    EXPECT_EQ(m_scene->wall(0)->shadowsEnabled, 0);

    // The plan view hands nothing over.
    m_scene->box()->shadowCachePosition = VECTOR3D(1, 2, 3);
    render(0, true);
    EXPECT_FALSE(m_scene->box()->shadowsEnabled);
    EXPECT_EQ(m_scene->box()->shadowCachePosition, VECTOR3D(1, 2, 3));
}

TEST_F(SceneTest, WindowCastsNothing)
{
    capturedStdout([&] { m_scene->renderer().setTimeOfDay(11120); });
    render(1, true);
    render(2, true);
    CWallWindow* window = m_scene->window();
    ASSERT_TRUE(window->model);
    for (const t3DObject& mesh : window->model->objects) {
        EXPECT_TRUE(mesh.shadowVolumeIndices.empty()) << mesh.name;
        EXPECT_TRUE(mesh.shadowVolumeVertices.empty()) << mesh.name;
        for (int f = 0; f < mesh.faceCount; ++f)
            ASSERT_FALSE(mesh.faces[f].lit) << mesh.name;
    }
    EXPECT_EQ(window->shadowCachePosition, noCache);
    EXPECT_FALSE(window->shadowsEnabled);
}

TEST_F(SceneTest, MovingOnePieceRebuildsOnlyItsVolumes)
{
    CFurniture* other = m_scene->addBox(-100.0, -100.0);
    ASSERT_NE(other, nullptr);
    render(1, true);
    const auto volumes = [](CObject* obj) { return &obj->model->objects[0].shadowVolumeVertices; };
    ASSERT_FALSE(volumes(other)->empty());
    ASSERT_FALSE(volumes(m_scene->door())->empty());

    // Marks in the kept volumes: a rebuild would replace them.
    const std::vector<float> mark{42.0f, 42.0f, 42.0f};
    *volumes(other) = mark;
    *volumes(m_scene->door()) = mark;
    *volumes(m_scene->box()) = mark;
    CFurniture* box = m_scene->box();
    box->setPlanPosition(-20.0, 60.0);
    box->updateTransform();
    render(1, true);
    EXPECT_NE(*volumes(box), mark);
    EXPECT_EQ(box->shadowCachePosition, box->position());
    EXPECT_EQ(*volumes(other), mark);
    EXPECT_EQ(*volumes(m_scene->door()), mark);

    // Another view mode rebuilds them all.
    render(2, true);
    EXPECT_NE(*volumes(other), mark);
    EXPECT_NE(*volumes(m_scene->door()), mark);
}

TEST_F(SceneTest, GlassShowsWhatIsBehindItInTheOrbitView)
{
    // From above the south side the window's glass in the north wall has the outside
    // behind it: with the window taken out of the list, that is what the pixel shows.
    const QImage with = render(1, false);
    saveImage("scene-orbit-glass");
    CWallWindow* window = m_scene->window();
    {
        DocumentLock lock;
        g_sceneMan->removeObject(window, false);
    }
    const QImage without = render(1, false);
    saveImage("scene-orbit-without-window");
    {
        DocumentLock lock;
        g_sceneMan->addObject(window);
    }
    for (float x : {-36.0f, 36.0f}) {
        const QRgb glass = at(with, x, 171, -201);
        const QRgb behind = at(without, x, 171, -201);
        EXPECT_GT(brightness(behind), 150) << "the test looks at something dark behind the glass";
        EXPECT_NEAR(qRed(glass), qRed(behind), 40) << std::hex << glass << " " << behind;
        EXPECT_NEAR(qGreen(glass), qGreen(behind), 40) << std::hex << glass << " " << behind;
        EXPECT_NEAR(qBlue(glass), qBlue(behind), 40) << std::hex << glass << " " << behind;
    }
    EXPECT_TRUE(drainErrors().empty());
}

TEST_F(SceneTest, WallVolumesAreKeptUntilTheWallOrTheLightChanges)
{
    capturedStdout([&] { m_scene->renderer().setTimeOfDay(11120); });
    render(1, true);
    const auto volumes = [](CObject* obj) { return &obj->model->objects[0].shadowVolumeVertices; };
    for (int i = 0; i < 4; ++i)
        ASSERT_FALSE(volumes(m_scene->wall(i))->empty()) << i;

    // Marks in the kept volumes: a rebuild would replace them.
    const std::vector<float> mark{42.0f, 42.0f, 42.0f};
    for (int i = 0; i < 4; ++i)
        *volumes(m_scene->wall(i)) = mark;
    render(1, true);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(*volumes(m_scene->wall(i)), mark) << "an unchanged wall's volume was built again: " << i;

    // A rebuilt wall gets a new volume; the others keep theirs.
    m_scene->wall(1)->buildMesh(0, 0.0, 0.0);
    render(1, true);
    EXPECT_NE(*volumes(m_scene->wall(1)), mark);
    EXPECT_FALSE(volumes(m_scene->wall(1))->empty());
    EXPECT_EQ(*volumes(m_scene->wall(3)), mark);

    // A light that moves rebuilds every one.
    for (int i = 0; i < 4; ++i)
        *volumes(m_scene->wall(i)) = mark;
    g_sceneMan->getLights().front().position[0] += 500.0f;
    render(1, true);
    for (int i = 0; i < 4; ++i)
        EXPECT_NE(*volumes(m_scene->wall(i)), mark) << i;
    EXPECT_TRUE(drainErrors().empty());
}

TEST_F(SceneTest, ALitWallFaceFarAwayShowsNoBandsWithShadowsOn)
{
    // A long wall 30 m north of the room, its south face towards the evening light, seen
    // from 30 m over the room: the depth buffer is coarse there, and a volume's side that lies on the
    // face must not shadow it in stripes.
    capturedStdout([&] { m_scene->renderer().setTimeOfDay(11120); });
    m_scene->addWall(-2000, -3000, 2000, -3000);
    const auto look = [&](bool shadows) {
        m_scene->useView(1);
        m_scene->renderer().setShadowEnabled(shadows);
        g_sceneMan->camera(1)->setLookAt(VECTOR3D(0.0f, 600.0f, 0.0f), VECTOR3D(0.0f, 150.0f, -3000.0f));
        m_scene->frame();
        return image();
    };
    const QImage off = look(false);
    const QImage on = look(true);
    saveImage("scene-far-wall-shadows-on");
    int left = 0, bottom = 0, right = 0, top = 0;
    ASSERT_TRUE(m_scene->project(-1500, 30, -2993, &left, &bottom));
    ASSERT_TRUE(m_scene->project(1500, 270, -2993, &right, &top));
    ASSERT_GT(right - left, 60);
    ASSERT_GT(top - bottom, 6);
    int banded = 0;
    for (int y = bottom + 1; y < top; ++y) {
        for (int x = left + 1; x < right; ++x)
            banded += on.pixel(x, on.height() - 1 - y) != off.pixel(x, off.height() - 1 - y);
    }
    EXPECT_EQ(banded, 0) << "pixels of the lit face darkened by its own shadow volume";
    EXPECT_TRUE(drainErrors().empty());
}

TEST_F(SceneTest, OuterWallCornersAreWholeSeenFromAbove)
{
    // The four walls meet end to end. Square ends would leave a notch of half a thickness
    // each way at every outer corner: seen from above, the ground (or an end face) would
    // show there instead of the top of the wall.
    const QImage img = render(1, false);
    saveImage("scene-orbit-corners");
    for (int i = 0; i < 4; ++i) {
        const CWall* wall = m_scene->wall(i);
        ASSERT_NE(wall, nullptr);
        const float top = float(wall->height);
        const float h = float(wall->getHalfThickness());
        const CPlanPoint corner = wall->startPoint;
        const float sx = corner.x < 0 ? -1.0f : 1.0f;
        const float sz = corner.y < 0 ? -1.0f : 1.0f;
        // The middle of the corner square outside both walls' axes, and a point on the top
        // of the same wall a metre along it.
        const QRgb notch = at(img, corner.x + sx * h / 2, top, corner.y + sz * h / 2);
        const QRgb along = at(img, corner.x + float(wall->direction[0]) * 100.0f, top,
                              corner.y + float(wall->direction[1]) * 100.0f);
        SCOPED_TRACE("corner " + std::to_string(i));
        EXPECT_NEAR(qRed(notch), qRed(along), 12) << std::hex << notch << " " << along;
        EXPECT_NEAR(qGreen(notch), qGreen(along), 12) << std::hex << notch << " " << along;
        EXPECT_NEAR(qBlue(notch), qBlue(along), 12) << std::hex << notch << " " << along;
    }
    EXPECT_TRUE(drainErrors().empty());
}

TEST_F(SceneTest, ShadowsFallOnTheSlabButNeverOnTheSkyGroundBeyondIt)
{
    // In the evening a long wall stands on the ground slab near its south edge (the slab
    // reaches 500 beyond the room's walls, to z = 700) and on beyond its sides, across the
    // light: its shadow falls on the slab and, past the slab's edges, where only the sky
    // box's ground shows and no receiver is.
    capturedStdout([&] { m_scene->renderer().setTimeOfDay(11120); });
    render(1, false);  // places light 0 for the time of day
    const CLight& light = g_sceneMan->getLights().front();
    const float lx = light.position[0], ly = light.position[1], lz = light.position[2];
    const float wallZ = 620.0f, half = 6.0f, wallTop = 300.0f, wallEnd = 1500.0f, slabEdge = 700.0f;
    ASSERT_GT(ly, 2.0f * wallTop) << "the light must stand high over the wall";
    ASSERT_LT(lz, wallZ - 200.0f) << "the light must stand north of the wall";
    m_scene->addWall(int(-wallEnd), int(wallZ), int(wallEnd), int(wallZ));
    // Whether the ray from ground point (x, 0, z) to the light passes through the wall, with
    // a margin from every edge of the shadow.
    const auto inShadow = [&](float x, float z) {
        if (z < wallZ + half + 20.0f)  // a pixel or two off the wall's foot
            return false;
        const float s = (wallZ - half - z) / (lz - z);  // where the ray meets the wall's north face
        const float y = s * ly;
        const float xw = x + s * (lx - x);
        return y < wallTop - 8.0f && std::fabs(xw) < wallEnd - 20.0f;
    };
    // From high over the slab looking at the wall, and from over the slab's east side
    // looking out past its edge (the ground slab's own volumes clear the counts of the sky
    // pixels that look back under the slab, not of these).
    struct View
    {
        const char* name;
        VECTOR3D eye, target;
        bool seesTheSlab;
    };
    const View views[] = {
        {"high", VECTOR3D(0.0f, 900.0f, 1600.0f), VECTOR3D(0.0f, 0.0f, wallZ + 80.0f), true},
        {"east", VECTOR3D(300.0f, 500.0f, 1100.0f), VECTOR3D(1100.0f, 0.0f, 700.0f), false},
        {"east-low", VECTOR3D(600.0f, 80.0f, 900.0f), VECTOR3D(1000.0f, 0.0f, 700.0f), false},
    };
    for (const View& v : views) {
        SCOPED_TRACE(v.name);
        const auto look = [&](bool shadows) {
            m_scene->useView(1);
            m_scene->renderer().setShadowEnabled(shadows);
            g_sceneMan->camera(1)->setLookAt(v.eye, v.target);
            m_scene->frame();
            return image();
        };
        const QImage off = look(false);
        const QImage on = look(true);
        saveImage(QStringLiteral("scene-shadow-beyond-the-slab-%1").arg(QLatin1String(v.name)));
        int skyGround = 0, skyDarkened = 0, slab = 0, slabShadowed = 0;
        for (float z = wallZ; z < wallZ + 400.0f; z += 2.0f) {
            for (float x = -1400.0f; x <= 1400.0f; x += 4.0f) {
                if (!inShadow(x, z))
                    continue;
                const bool onSlab = std::fabs(x) < slabEdge - 10 && z < slabEdge - 10;
                const bool offSlab = std::fabs(x) > slabEdge + 10 || z > slabEdge + 10;
                if (!onSlab && !offSlab)
                    continue;
                int px = 0, py = 0;
                if (!m_scene->project(x, 0.0f, z, &px, &py) || px < 0 || py < 0 || px >= on.width() ||
                    py >= on.height())
                    continue;
                const QRgb a = on.pixel(px, on.height() - 1 - py);
                const QRgb b = off.pixel(px, off.height() - 1 - py);
                if (offSlab) {
                    ++skyGround;
                    skyDarkened += a != b;
                } else {
                    ++slab;
                    slabShadowed += brightness(a) < brightness(b) - 20;
                }
            }
        }
        EXPECT_GT(skyGround, 50) << "too few points of the sky ground in the shadow are in view";
        EXPECT_EQ(skyDarkened, 0) << "shadow drawn on the sky box's ground";
        if (v.seesTheSlab) {
            EXPECT_GT(slab, 50) << "too few points of the slab in the shadow are in view";
            EXPECT_EQ(slabShadowed, slab) << "the wall's shadow is missing on the slab";
        }
    }
    EXPECT_TRUE(drainErrors().empty());
}
