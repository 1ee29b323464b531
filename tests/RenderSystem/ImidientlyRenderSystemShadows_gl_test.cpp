// The stencil shadow stage of the fast frame on a real context: a box on a floor lit
// by the evening light, which stands high in -z, so the box's shadow falls toward +z.
#include "RenderFixture.h"

#include "Scene/Floor.h"
#include "Scene/Furniture.h"
#include "Scene/ObjectType.h"
#include "Scene/Wall.h"
#include "Scene/WallDoor.h"

#include <GL/glu.h>

#include <array>

namespace {

const VECTOR3D noCache(CObject::noShadowCache, CObject::noShadowCache, CObject::noShadowCache);

class ShadowTest : public RenderFixture
{
protected:
    void SetUp() override
    {
        RenderFixture::SetUp();
        if (HasFatalFailure())
            return;
        capturedStdout([&] { m_renderer->setTimeOfDay(11120); });
        // A grey floor 1000 x 1000 that casts nothing (a room floor). Darkening squares
        // a colour, so the floor must not be lit to white.
        m_floor.setCategory(CategoryBuildingElement);
        m_floor.setKind(KindRoomFloor);
        shapes::box(m_floor, shapes::material("floor", 0.4f, 0.4f, 0.4f), -500, -1, -500, 500, 0, 500);
        add(&m_floor);
        shapes::box(m_piece, shapes::material("wood", 0.8f, 0.8f, 0.8f), -50, 0, -50, 50, 100, 50);
        add(&m_piece);
        setViewMode(1);
    }

    // A view from above the +z side, looking at the origin.
    void look()
    {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        gluPerspective(45.0, 1.0, 10.0, 10000.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        gluLookAt(0, 500, 600, 0, 0, 0, 0, 1, 0);
    }

    // The window pixel of a scene point under the view of look().
    QPoint project(float x, float y, float z)
    {
        look();
        GLdouble model[16], proj[16];
        GLint viewport[4];
        glGetDoublev(GL_MODELVIEW_MATRIX, model);
        glGetDoublev(GL_PROJECTION_MATRIX, proj);
        glGetIntegerv(GL_VIEWPORT, viewport);
        GLdouble wx = 0, wy = 0, wz = 0;
        gluProject(x, y, z, model, proj, viewport, &wx, &wy, &wz);
        return QPoint(int(wx), int(wy));
    }

    QImage render(bool shadows)
    {
        m_renderer->setShadowEnabled(shadows);
        look();
        frame();
        return image();
    }

    static int brightness(QRgb p) { return qRed(p) + qGreen(p) + qBlue(p); }

    CHomeObject m_floor;
    CFurniture m_piece;
};

}

TEST_F(ShadowTest, BoxDarkensTheFloorAwayFromTheLight)
{
    const QPoint shadowed = project(0, 0, 62);   // just beyond the box in +z
    const QPoint lit = project(150, 0, 62);      // beside it
    const QPoint behind = project(0, 0, -70);    // the side facing the light
    const QImage off = render(false);
    const QImage on = render(true);
    saveImage("shadow-box-on");
    const auto at = [](const QImage& img, QPoint p) { return img.pixel(p.x(), img.height() - 1 - p.y()); };
    EXPECT_LT(brightness(at(on, shadowed)), brightness(at(off, shadowed)) - 30)
        << std::hex << at(on, shadowed) << " " << at(off, shadowed);
    EXPECT_EQ(at(on, lit), at(off, lit));
    EXPECT_EQ(at(on, behind), at(off, behind));
    EXPECT_FALSE(m_renderer->isComputingShadows());
    EXPECT_EQ(m_renderer->shadowProgressDialog(), nullptr);
    EXPECT_TRUE(drainErrors().empty());
}

TEST_F(ShadowTest, ShadowsOffResetEveryCastersCaches)
{
    CWall wall;
    shapes::box(wall, shapes::material("wall", 1, 1, 1), 300, 0, -200, 320, 300, 200, true);
    CWallDoor door;
    shapes::box(door, shapes::material("door", 1, 1, 1), -300, 0, 0, -280, 200, 80);
    CFloor slab;
    shapes::box(slab, shapes::material("slab", 1, 1, 1), -600, -20, -600, 600, -10, 600);
    add(&wall);
    add(&door);
    add(&slab);
    const std::vector<CObject*> casters{&m_piece, &wall, &door, &slab};

    render(true);
    EXPECT_TRUE(m_piece.shadowsEnabled);
    EXPECT_TRUE(slab.shadowsEnabled);
    EXPECT_TRUE(door.shadowsEnabled);
    EXPECT_NE(wall.shadowsEnabled, 0);
    EXPECT_EQ(m_piece.shadowCachePosition, m_piece.position());
    EXPECT_FALSE(m_piece.model->objects[0].shadowVolumeIndices.empty());

    render(false);
    for (CObject* obj : casters) {
        EXPECT_EQ(obj->shadowCachePosition, noCache) << obj->getKind();
        EXPECT_EQ(obj->shadowCacheRotation, noCache) << obj->getKind();
    }
    EXPECT_FALSE(m_piece.shadowsEnabled);

    // In the plan view nothing is handed over and nothing is drawn.
    setViewMode(0);
    m_piece.shadowCachePosition = VECTOR3D(1, 2, 3);
    m_renderer->setShadowEnabled(true);
    look();
    frame();
    EXPECT_FALSE(m_piece.shadowsEnabled);
    EXPECT_EQ(m_piece.shadowCachePosition, VECTOR3D(1, 2, 3));
}

TEST_F(ShadowTest, MovingOnePieceRebuildsOnlyItsVolumes)
{
    CFurniture other;
    shapes::box(other, shapes::material("wood", 0.8f, 0.8f, 0.8f), -20, 0, -20, 20, 40, 20);
    other.setPosition(-200.0f, 0.0f, 0.0f);
    add(&other);
    render(true);
    std::vector<unsigned int>& otherIndices = other.model->objects[0].shadowVolumeIndices;
    ASSERT_FALSE(otherIndices.empty());

    // Marks in the kept volumes: a rebuild would replace them.
    const std::vector<float> mark{42.0f, 42.0f, 42.0f};
    other.model->objects[0].shadowVolumeVertices = mark;
    otherIndices.clear();
    m_piece.model->objects[0].shadowVolumeVertices = mark;
    m_piece.setPosition(0.0f, 0.0f, -100.0f);
    render(true);
    EXPECT_EQ(other.model->objects[0].shadowVolumeVertices, mark);
    EXPECT_NE(m_piece.model->objects[0].shadowVolumeVertices, mark);
    EXPECT_EQ(m_piece.shadowCachePosition, VECTOR3D(0.0f, 0.0f, -100.0f));

    // A turn counts as a move.
    m_piece.model->objects[0].shadowVolumeVertices = mark;
    m_piece.setRotation(0.0f, 30.0f, 0.0f);
    render(true);
    EXPECT_NE(m_piece.model->objects[0].shadowVolumeVertices, mark);
    EXPECT_EQ(m_piece.shadowCacheRotation.y, 30.0f);

    // A new time of day rebuilds every kept volume.
    capturedStdout([&] { m_renderer->setTimeOfDay(11122); });
    render(true);
    EXPECT_NE(other.model->objects[0].shadowVolumeVertices, mark);
    EXPECT_FALSE(otherIndices.empty());
}

TEST_F(ShadowTest, WindowsAndInvisibleMaterialsCastNothing)
{
    const QPoint shadowed = project(0, 0, 62);
    const auto at = [](const QImage& img, QPoint p) { return img.pixel(p.x(), img.height() - 1 - p.y()); };

    // A window of the box's shape in the box's place.
    g_sceneMan->objectListRef().clear();
    add(&m_floor);
    CHomeObject window;
    window.setCategory(CategoryBuildingElement);
    window.setKind(KindWindow);
    shapes::box(window, shapes::material("glass", 0.8f, 0.8f, 0.8f), -50, 0, -50, 50, 100, 50);
    add(&window);
    const QImage off = render(false);
    const QImage on = render(true);
    EXPECT_EQ(at(on, shadowed), at(off, shadowed));
    EXPECT_TRUE(window.model->objects[0].shadowVolumeIndices.empty());

    // A piece with a material of opacity 0 is left out; the piece after it still casts.
    CFurniture ghost;
    shapes::box(ghost, shapes::material("ghost", 1, 1, 1, 0.0f), -50, 0, -50, 50, 100, 50);
    ghost.setPosition(-250.0f, 0.0f, 0.0f);
    add(&ghost);
    add(&m_piece);
    render(true);
    EXPECT_EQ(ghost.shadowCachePosition, noCache);
    EXPECT_TRUE(ghost.model->objects[0].shadowVolumeIndices.empty());
    EXPECT_EQ(m_piece.shadowCachePosition, m_piece.position());
    EXPECT_LT(brightness(at(image(), shadowed)), brightness(at(off, shadowed)) - 30);
}

TEST_F(ShadowTest, FloorVolumesClearTheStencilWhereTheyShow)
{
    // A thin block floating at 150..160 over x -300..-200, z -100..0: as furniture it
    // shades the floor at (-250, 0, 20); as a floor slab its own volume faces, seen in
    // front of that floor, clear the count there.
    const QPoint under = project(-250, 0, 20);
    const auto at = [](const QImage& img, QPoint p) { return img.pixel(p.x(), img.height() - 1 - p.y()); };
    g_sceneMan->objectListRef().clear();
    add(&m_floor);

    CFurniture block;
    shapes::box(block, shapes::material("block", 0.5f, 0.5f, 0.5f), -300, 150, -100, -200, 160, 0);
    add(&block);
    const QImage off = render(false);
    const QImage furnitureOn = render(true);
    EXPECT_LT(brightness(at(furnitureOn, under)), brightness(at(off, under)) - 30);

    g_sceneMan->objectListRef().clear();
    add(&m_floor);
    CFloor slab;
    shapes::box(slab, shapes::material("block", 0.5f, 0.5f, 0.5f), -300, 150, -100, -200, 160, 0);
    add(&slab);
    const QImage slabOff = render(false);
    const QImage slabOn = render(true);
    EXPECT_TRUE(slab.shadowsEnabled);
    EXPECT_EQ(at(slabOn, under), at(slabOff, under));
    EXPECT_TRUE(drainErrors().empty());
}

TEST_F(ShadowTest, APlacedAndTurnedDoorAloneDarkensTheFloorBeyondIt)
{
    // A door 80 wide and 20 thick along its own x, turned a quarter about y and placed so that
    // it stands at x -100..-80, z 0..80; nothing else casts. Its quads are made afresh each
    // frame, and only the pixels within their reach are darkened.
    g_sceneMan->objectListRef().clear();
    add(&m_floor);
    CWallDoor door;
    shapes::box(door, shapes::material("door", 0.6f, 0.6f, 0.6f), -40, 0, -10, 40, 200, 10);
    door.setPosition(-90, 0, 40);
    door.setRotation(0, 90, 0);
    add(&door);
    const QImage off = render(false);
    const QImage on = render(true);
    saveImage("shadow-door-on");
    const auto at = [](const QImage& img, QPoint p) { return img.pixel(p.x(), img.height() - 1 - p.y()); };
    const QPoint beyond = project(-90, 0, 100);
    EXPECT_LT(brightness(at(on, beyond)), brightness(at(off, beyond)) - 30)
        << std::hex << at(on, beyond) << " " << at(off, beyond);
    for (const QPoint lit : {project(100, 0, 100), project(-90, 0, -60), project(200, 0, 200)})
        EXPECT_EQ(at(on, lit), at(off, lit)) << lit.x() << "," << lit.y();
    EXPECT_TRUE(drainErrors().empty());
}

TEST_F(ShadowTest, OneStencilPassGivesTheTwoPassPicture)
{
    // Every kind of caster: the piece, a wall, a door standing free and a floating floor slab
    // (whose own volume faces clear the count), over the grey floor.
    CWall wall;
    shapes::box(wall, shapes::material("wall", 0.7f, 0.7f, 0.7f), 200, 0, -200, 220, 250, 100, true);
    CWallDoor door;
    shapes::box(door, shapes::material("door", 0.6f, 0.6f, 0.6f), -300, 0, 0, -280, 200, 80);
    CFloor slab;
    shapes::box(slab, shapes::material("slab", 0.5f, 0.5f, 0.5f), -300, 150, -300, -200, 160, -200);
    add(&wall);
    add(&door);
    add(&slab);
    const QImage off = render(false);
    m_renderer->setOneStencilPass(false);
    const QImage twoPasses = render(true);
    m_renderer->setOneStencilPass(true);
    ASSERT_TRUE(m_renderer->usesOneStencilPass()) << "the driver has no two-sided stencil";
    const QImage onePass = render(true);

    // The shadows are there (the piece's beyond it in +z), and the pictures agree pixel for pixel.
    const auto at = [](const QImage& img, QPoint p) { return img.pixel(p.x(), img.height() - 1 - p.y()); };
    const QPoint shadowed = project(0, 0, 62);
    EXPECT_LT(brightness(at(onePass, shadowed)), brightness(at(off, shadowed)) - 30);
    int darkened = 0;
    int differing = 0;
    for (int y = 0; y < onePass.height(); ++y) {
        for (int x = 0; x < onePass.width(); ++x) {
            darkened += brightness(onePass.pixel(x, y)) < brightness(off.pixel(x, y)) ? 1 : 0;
            differing += onePass.pixel(x, y) != twoPasses.pixel(x, y) ? 1 : 0;
        }
    }
    EXPECT_GT(darkened, 100);
    EXPECT_EQ(differing, 0);
    EXPECT_TRUE(drainErrors().empty());
}

TEST_F(ShadowTest, CastersShadowWhereTheyStandEvenFromOutsideTheView)
{
    // The kept volumes are drawn placed in the scene, all at once, and only those whose reach
    // the view sees. A wall turned a quarter and moved shadows the floor as the same shape
    // built where it stands does; the picture is compared by the darkened pixels' count and
    // place, which a volume turned the wrong way or not moved would change. (Walls: they
    // test their faces against the light by their planes; furniture sums vertex normals
    // dotted with the light's place, which a turn changes.)
    g_sceneMan->objectListRef().clear();
    add(&m_floor);
    const auto darkened = [&](const QImage& on, const QImage& off) {
        int count = 0;
        long sumX = 0, sumY = 0;
        for (int y = 0; y < on.height(); ++y) {
            for (int x = 0; x < on.width(); ++x) {
                if (brightness(on.pixel(x, y)) < brightness(off.pixel(x, y)) - 30) {
                    ++count;
                    sumX += x;
                    sumY += y;
                }
            }
        }
        return std::array<double, 3>{double(count), count ? double(sumX) / count : 0.0,
                                     count ? double(sumY) / count : 0.0};
    };
    CWall turned;
    shapes::box(turned, shapes::material("wall", 0.8f, 0.8f, 0.8f), 0, 0, -20, 200, 300, 20, true);
    turned.setPosition(-150.0f, 0.0f, -50.0f);
    turned.setRotation(0.0f, 90.0f, 0.0f);
    add(&turned);
    const QImage turnedOff = render(false);
    const QImage turnedOn = render(true);
    saveImage("shadow-turned-wall");

    g_sceneMan->objectListRef().clear();
    add(&m_floor);
    // A quarter turn takes (x, z) to (z, -x): x -170..-130, z -250..-50.
    CWall inPlace;
    shapes::box(inPlace, shapes::material("wall", 0.8f, 0.8f, 0.8f), -170, 0, -250, -130, 300, -50, true);
    add(&inPlace);
    const QImage inPlaceOff = render(false);
    const QImage inPlaceOn = render(true);
    saveImage("shadow-wall-built-in-place");
    const auto turnedShadow = darkened(turnedOn, turnedOff);
    const auto inPlaceShadow = darkened(inPlaceOn, inPlaceOff);
    EXPECT_GT(turnedShadow[0], 200.0);
    EXPECT_NEAR(turnedShadow[0], inPlaceShadow[0], 0.05 * inPlaceShadow[0]);
    EXPECT_NEAR(turnedShadow[1], inPlaceShadow[1], 1.5);
    EXPECT_NEAR(turnedShadow[2], inPlaceShadow[2], 1.5);

    // A slab floating above the view (x -60..60, y 800..820, z -100..-60) casts into it: its
    // shadow falls about x -75..75, z 125..180 on the floor, which the view shows, and the
    // slab itself is not seen. Culling it by its own place would drop that shadow.
    CFurniture slab;
    shapes::box(slab, shapes::material("slab", 0.8f, 0.8f, 0.8f), -60, 800, -100, 60, 820, -60);
    add(&slab);
    const QImage slabOff = render(false);
    const QImage slabOn = render(true);
    saveImage("shadow-from-outside-the-view");
    const auto at = [](const QImage& img, QPoint p) { return img.pixel(p.x(), img.height() - 1 - p.y()); };
    const QPoint shadowed = project(0, 0, 150);
    ASSERT_TRUE(QRect(0, 0, slabOn.width(), slabOn.height()).contains(shadowed));
    // The slab's lowest edge nearest the eye lies above the view's top.
    EXPECT_GE(project(0, 800, -60).y(), slabOn.height()) << "the slab is seen";
    EXPECT_LT(brightness(at(slabOn, shadowed)), brightness(at(slabOff, shadowed)) - 30)
        << std::hex << at(slabOn, shadowed) << " " << at(slabOff, shadowed);
    for (const QPoint lit : {project(150, 0, 150), project(0, 0, 215)})
        EXPECT_EQ(at(slabOn, lit), at(slabOff, lit)) << lit.x() << "," << lit.y();
    EXPECT_TRUE(drainErrors().empty());
}

TEST_F(ShadowTest, WallsEndToEndShadowAsTheOneWallTheyMake)
{
    // Walls that are plain boxes and line up cast as the one box they make: the quads their
    // joins raise lie inside the neighbour's volume and are not drawn. The picture is the
    // one a single wall as long gives, pixel for pixel; a wall standing apart from the row
    // keeps its own volume. The evening light stands high in -z, in front of the row. (The
    // long wall's face is lit a little differently from the three faces, so the pictures are
    // compared by which pixels the shadows change.)
    g_sceneMan->objectListRef().clear();
    add(&m_floor);
    const MATERIAL3D grey = shapes::material("wall", 0.8f, 0.8f, 0.8f);
    CWall left, middle, right, apart;
    shapes::box(left, grey, -300, 0, -120, -100, 250, -100, true);
    shapes::box(middle, grey, -100, 0, -120, 100, 250, -100, true);
    shapes::box(right, grey, 100, 0, -120, 300, 250, -100, true);
    shapes::box(apart, grey, 120, 0, 200, 200, 100, 220, true);
    for (CHomeObject* wall : {&left, &middle, &right, &apart})
        add(wall);
    const QImage rowOff = render(false);
    const QImage rowOn = render(true);
    saveImage("shadow-walls-end-to-end");
    const int rowQuads = m_renderer->drawnVolumeQuadCount();

    g_sceneMan->objectListRef().clear();
    add(&m_floor);
    CWall whole;
    shapes::box(whole, grey, -300, 0, -120, 300, 250, -100, true);
    add(&whole);
    add(&apart);
    const QImage wholeOff = render(false);
    const QImage wholeOn = render(true);
    saveImage("shadow-one-long-wall");
    const int wholeQuads = m_renderer->drawnVolumeQuadCount();

    // The light sees each box's top and front: six silhouette edges a box.
    EXPECT_EQ(wholeQuads, 12);
    EXPECT_EQ(rowQuads, wholeQuads);
    int darkened = 0, differing = 0;
    for (int y = 0; y < rowOn.height(); ++y) {
        for (int x = 0; x < rowOn.width(); ++x) {
            darkened += brightness(rowOn.pixel(x, y)) < brightness(rowOff.pixel(x, y)) - 30 ? 1 : 0;
            const bool rowChanged = rowOn.pixel(x, y) != rowOff.pixel(x, y);
            const bool wholeChanged = wholeOn.pixel(x, y) != wholeOff.pixel(x, y);
            differing += rowChanged != wholeChanged ? 1 : 0;
        }
    }
    EXPECT_GT(darkened, 2000);
    EXPECT_EQ(differing, 0);
    // The wall apart darkens the floor beyond it (toward +z), the row beside it.
    const auto at = [](const QImage& img, QPoint p) { return img.pixel(p.x(), img.height() - 1 - p.y()); };
    for (const QPoint shadowed : {project(160, 0, 235), project(0, 0, -60)})
        EXPECT_LT(brightness(at(rowOn, shadowed)), brightness(at(rowOff, shadowed)) - 30) << shadowed.x() << "," << shadowed.y();
    for (const QPoint lit : {project(250, 0, 235), project(0, 0, 150)})
        EXPECT_EQ(at(rowOn, lit), at(rowOff, lit)) << lit.x() << "," << lit.y();
    EXPECT_TRUE(drainErrors().empty());
}

TEST_F(ShadowTest, AWallWithAnOpeningInARowLetsTheLightThrough)
{
    // A wall whose points are not all corners of its box (two piers with a gap between, as a
    // wall with a door) is no solid box: it keeps its own volumes and is joined to nothing,
    // so the light through its gap still reaches the floor beyond the row. Joined as the box
    // around it, with its neighbours, it would shadow that spot.
    g_sceneMan->objectListRef().clear();
    add(&m_floor);
    const MATERIAL3D grey = shapes::material("wall", 0.8f, 0.8f, 0.8f);
    CWall left, opened, right;
    shapes::box(left, grey, -300, 0, -120, -100, 250, -100, true);
    shapes::box(right, grey, 100, 0, -120, 300, 250, -100, true);
    shapes::box(opened, grey, -100, 0, -120, -40, 250, -100, true);
    shapes::boxFaces(opened, grey, 40, 0, -120, 100, 250, -100, true);
    CWall secondPier;
    shapes::box(secondPier, grey, 40, 0, -120, 100, 250, -100, true);
    opened.model->objects.push_back(secondPier.model->objects.front());
    opened.model->objectCount = 2;
    for (CHomeObject* wall : {&left, &opened, &right})
        add(wall);
    const QImage off = render(false);
    const QImage on = render(true);
    saveImage("shadow-row-with-an-opening");
    const auto at = [](const QImage& img, QPoint p) { return img.pixel(p.x(), img.height() - 1 - p.y()); };
    // Behind the piers and the walls beside them the floor is shadowed; behind the gap it is lit.
    for (const QPoint shadowed : {project(-200, 0, -60), project(-70, 0, -60), project(70, 0, -60), project(200, 0, -60)})
        EXPECT_LT(brightness(at(on, shadowed)), brightness(at(off, shadowed)) - 30) << shadowed.x() << "," << shadowed.y();
    EXPECT_EQ(at(on, project(0, 0, -60)), at(off, project(0, 0, -60)));
    EXPECT_TRUE(drainErrors().empty());
}

TEST_F(ShadowTest, APieceHiddenBehindAWallCastsNothingTheViewCouldShow)
{
    // The piece stands wholly behind a closed wall as the eye sees it, shadow and all: its
    // volume would only fail the depth test, so it is not drawn, and the picture is the one
    // without the piece. With the wall moved behind it, the piece's volume is drawn and
    // darkens the floor beyond it.
    g_sceneMan->objectListRef().clear();
    add(&m_floor);
    CWall wall;
    shapes::box(wall, shapes::material("wall", 0.8f, 0.8f, 0.8f), -300, 0, 100, 300, 300, 120, true);
    add(&wall);
    const QImage withoutPiece = render(true);
    const int wallQuads = m_renderer->drawnVolumeQuadCount();
    EXPECT_EQ(wallQuads, 6);

    add(&m_piece);
    const QImage hidden = render(true);
    saveImage("shadow-piece-behind-a-wall");
    EXPECT_EQ(m_renderer->drawnVolumeQuadCount(), wallQuads);
    int differing = 0;
    for (int y = 0; y < hidden.height(); ++y)
        for (int x = 0; x < hidden.width(); ++x)
            differing += hidden.pixel(x, y) != withoutPiece.pixel(x, y) ? 1 : 0;
    EXPECT_EQ(differing, 0);

    wall.setPosition(0.0f, 0.0f, -620.0f);  // now z -520..-500, behind the piece
    const QImage off = render(false);
    const QImage seen = render(true);
    saveImage("shadow-piece-before-a-wall");
    EXPECT_GT(m_renderer->drawnVolumeQuadCount(), wallQuads);
    const auto at = [](const QImage& img, QPoint p) { return img.pixel(p.x(), img.height() - 1 - p.y()); };
    const QPoint shadowed = project(0, 0, 62);  // just beyond the piece in +z
    EXPECT_LT(brightness(at(seen, shadowed)), brightness(at(off, shadowed)) - 30)
        << std::hex << at(seen, shadowed) << " " << at(off, shadowed);
    EXPECT_TRUE(drainErrors().empty());
}

TEST_F(ShadowTest, OnlyAWallDrawnOpaqueHidesThePieceBehindIt)
{
    // Whether a wall hides the volumes behind it is read from what the frame found drawing
    // the list: a see-through wall hides nothing. Each case lists a drawn object of the other
    // kind just before the wall, so that reading another entry's findings shows.
    struct Case
    {
        const char* name;
        float wallOpacity;
        float neighbourOpacity;
        bool hides;
    };
    const Case cases[] = {
        {"opaque wall after a glass pane", 1.0f, 0.5f, true},
        {"glass wall after an opaque pane", 0.5f, 1.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_sceneMan->objectListRef().clear();
        add(&m_floor);
        // Far to the side, in the view, casting nothing.
        CHomeObject pane;
        shapes::frontRectangle(pane, shapes::material("pane", 0.5f, 0.5f, 0.9f, c.neighbourOpacity), 400, 0, 480,
                               80, 300);
        add(&pane);
        CWall wall;
        shapes::box(wall, shapes::material("wall", 0.8f, 0.8f, 0.8f, c.wallOpacity), -300, 0, 100, 300, 300, 120,
                    true);
        add(&wall);
        render(true);
        const int wallQuads = m_renderer->drawnVolumeQuadCount();
        ASSERT_GT(wallQuads, 0);

        add(&m_piece);
        render(true);
        saveImage(c.hides ? "shadow-piece-behind-an-opaque-wall" : "shadow-piece-behind-a-glass-wall");
        if (c.hides)
            EXPECT_EQ(m_renderer->drawnVolumeQuadCount(), wallQuads);
        else
            EXPECT_GT(m_renderer->drawnVolumeQuadCount(), wallQuads);
        g_sceneMan->objectListRef().clear();
    }
    EXPECT_TRUE(drainErrors().empty());
}

TEST_F(ShadowTest, AShadowedReceiverInTheNearerHalfOfTheDepthRangeIsDarkenedToo)
{
    // A parallel view straight down whose depth range reaches far beyond the scene: the floor
    // lies in the nearer half of it (window depth 0.25). Whether a receiver is darkened depends
    // on its count and mark alone, never on its depth.
    const auto frameFromAbove = [&](bool shadows) {
        m_renderer->setShadowEnabled(shadows);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-200.0, 200.0, -200.0, 200.0, 0.0, 2000.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        gluLookAt(0, 500, 56, 0, 0, 56, 0, 0, -1);
        frame();
        return image();
    };
    const QImage off = frameFromAbove(false);
    const QImage on = frameFromAbove(true);
    saveImage("shadow-parallel-view-from-above");
    // The middle is the floor just beyond the box in +z, in its shadow; 150 to the side it is lit.
    const auto at = [](const QImage& img, int x, int y) { return img.pixel(x, img.height() - 1 - y); };
    const int mid = off.width() / 2;
    const int beside = mid + off.width() * 150 / 400;
    EXPECT_LT(brightness(at(on, mid, mid)), brightness(at(off, mid, mid)) - 30)
        << std::hex << at(on, mid, mid) << " " << at(off, mid, mid);
    EXPECT_EQ(at(on, beside, mid), at(off, beside, mid));
    EXPECT_TRUE(drainErrors().empty());
}
