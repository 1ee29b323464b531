// The 3D renderer's frame choice, fast frame rules and picking on a real context.
#include "RenderFixture.h"

#include "Scene/ObjectType.h"
#include "records/MaterialInfo.h"

#include <GL/glu.h>

namespace {

// Adds a selection-mode probe to RenderFixture. pickAt loads its own projection and modelview and
// leaves them loaded, so a test that wants a picture afterwards has to set its view again. The 400
// units of its orthographic box across 256 pixels make 1.5625 units per pixel, the factor behind
// the pixel offsets in these tests.
class FrameTest : public RenderFixture
{
protected:
    // Names hit by a 5 x 5 pick region around window pixel (x, y) while the renderer
    // draws its pick names; empty for no hit.
    std::vector<GLuint> pickAt(int x, int y)
    {
        // The buffer belongs to the scene manager and is reused by each pick, hence the names are
        // copied into a vector before returning.
        GLuint* buffer = g_sceneMan->getSelectBuffer();
        g_sceneMan->clearSelectBuffer();
        glSelectBuffer(CSceneMan::selectBufferSize, buffer);
        // GL wants the select buffer set before this switch. From here on primitives leave hit
        // records instead of pixels.
        glRenderMode(GL_SELECT);
        glInitNames();
        // glLoadName is an error on an empty name stack; this zero gives it an entry to replace.
        glPushName(0);
        GLint viewport[4];
        glGetIntegerv(GL_VIEWPORT, viewport);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // The pick matrix multiplies the current one, so it has to follow the identity and precede
        // glOrtho. In the other order the 5 x 5 region would not be cut out of window space.
        gluPickMatrix(x, y, 5.0, 5.0, viewport);
        glOrtho(-200.0, 200.0, -200.0, 200.0, -1000.0, 1000.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        m_renderer->drawPickNames(g_sceneMan.get());
        // Leaving selection mode returns the hit count and makes the records complete, so the
        // buffer is read only after this. A negative count, GL's answer to a full buffer, skips
        // the loop and yields an empty list.
        const GLint hits = glRenderMode(GL_RENDER);
        std::vector<GLuint> names;
        GLuint* record = buffer;
        for (GLint h = 0; h < hits; ++h) {
            const GLuint count = record[0];
            // A record is the name count, the nearest and the farthest depth, then the names,
            // which is why they start at entry 3.
            for (GLuint k = 0; k < count; ++k)
                names.push_back(record[3 + k]);
            // Records vary in length: a hit with one name takes four entries, one with two names
            // takes five.
            record += 3 + count;
        }
        return names;
    }
};

// The caller owns the returned object; the pick test wraps it in a unique_ptr at once.
CHomeObject* makeElement(int category, int kind)
{
    auto* obj = new CHomeObject();
    obj->setCategory(category);
    obj->setKind(kind);
    return obj;
}

}

TEST_F(FrameTest, EffectSettingStillDrawsTheFastFrameInThePlanView)
{
    ASSERT_TRUE(m_renderer->effectFrameAvailable());
    m_renderer->setRenderMode(11118);
    struct Case
    {
        int viewMode;
        CImidientlyRS::Frame frame;
    };
    const Case cases[] = {{0, CImidientlyRS::Frame::Fast}, {1, CImidientlyRS::Frame::Effect},
                          {2, CImidientlyRS::Frame::Effect}};
    for (const Case& c : cases) {
        setViewMode(c.viewMode);
        loadCamera();
        frame();
        EXPECT_EQ(m_renderer->lastFrame(), c.frame) << c.viewMode;
    }
    // View mode 1 got the effect frame in the loop above, so a fast frame here can come only from
    // the changed setting.
    m_renderer->setRenderMode(11116);
    setViewMode(1);
    frame();
    EXPECT_EQ(m_renderer->lastFrame(), CImidientlyRS::Frame::Fast);
    EXPECT_TRUE(drainErrors().empty());
}

TEST_F(FrameTest, PickNamesCountEveryObjectButOnlyFurnitureIsHit)
{
    // Wall, floor and furniture overlap in the middle; only the furniture's left half
    // is covered by it.
    std::unique_ptr<CHomeObject> wall(makeElement(CategoryBuildingElement, KindWall));
    shapes::frontRectangle(*wall, shapes::material("w", 1, 1, 1), -150, -150, 150, 150, 0, true);
    std::unique_ptr<CHomeObject> floor(makeElement(CategoryBuildingElement, KindFloor));
    shapes::frontRectangle(*floor, shapes::material("f", 1, 1, 1), -150, -150, 150, 0, 10);
    std::unique_ptr<CHomeObject> piece(makeElement(CategoryFurniture, KindFurniture));
    shapes::frontRectangle(*piece, shapes::material("p", 1, 1, 1), -100, -50, 0, 50, 20);
    piece->setPosition(-20.0f, 0.0f, 0.0f);  // drawn at its place: x from -120 to -20
    add(wall.get());
    add(floor.get());
    add(piece.get());

    // The name is the object's place in the list counted from 1. Wall and floor use up 1 and 2
    // without being hit, so the furniture added third answers with 3.
    EXPECT_EQ(pickAt(128 - 45, 128), std::vector<GLuint>{3});  // x = -70: the furniture
    EXPECT_TRUE(pickAt(128 + 45, 128).empty());               // wall only
    EXPECT_TRUE(pickAt(128 + 45, 128 - 45).empty());          // wall and floor
    // Without its position the piece would span x from -100 to 0 and cover -8. No hit here shows
    // that picking applies the object's place.
    EXPECT_TRUE(pickAt(128 - 5, 128).empty());                // x = -8: moved away
    EXPECT_TRUE(drainErrors().empty());

    // An empty list names nothing.
    g_sceneMan->objectListRef().clear();
    EXPECT_TRUE(pickAt(128, 128).empty());
}

TEST_F(FrameTest, ObjectTrianglesDrawAtTheObjectsPlaceWithoutState)
{
    orthoFront();
    CHomeObject obj;
    shapes::frontRectangle(obj, shapes::material("m", 0, 0, 1), -10, -10, 10, 10, 0);
    obj.setPosition(50.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // With lighting and texturing off, the current colour reaches the frame buffer unchanged.
    // Green instead of the material's blue then proves that the call sets no material of its own.
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glColor3f(0.0f, 1.0f, 0.0f);
    GLint depthBefore = 0;
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depthBefore);
    m_renderer->drawObjectTriangles(&obj);
    EXPECT_EQ(pixel(128 + 32, 128), qRgba(0, 255, 0, 255));  // x = 50: the caller's colour
    // The square reaches from x = 40 to 60 once moved, so the window's middle stays at the clear
    // colour.
    EXPECT_EQ(pixel(128, 128), qRgba(0, 0, 0, 255));

    // No index lists: nothing drawn, the matrix stack as it was.
    CHomeObject empty;
    m_renderer->drawObjectTriangles(&empty);
    m_renderer->drawObjectTriangles(nullptr);
    GLint depthAfter = 0;
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depthAfter);
    // One comparison covers all three calls: the filled object, the empty one and the null pointer
    // must each leave the modelview stack balanced.
    EXPECT_EQ(depthAfter, depthBefore);
    EXPECT_TRUE(drainErrors().empty());
}

TEST_F(FrameTest, SeeThroughMaterialIsBlendedOverTheOpaqueOnes)
{
    setViewMode(1);
    // Textured materials: the blend weighs the frame buffer by its alpha, which an opaque
    // picture keeps at 1 (the white texture of untextured materials would scale it down).
    GLuint opaqueWhite = 0;
    glGenTextures(1, &opaqueWhite);
    glBindTexture(GL_TEXTURE_2D, opaqueWhite);
    const GLubyte texel[4] = {255, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
    const auto textured = [&](CHomeObject& obj, MATERIAL3D m, float x0, float y0, float x1, float y1, float z) {
        m.hasTexture = true;
        // Index 0 refers to the object's own one-entry id table, filled below with the white
        // texel.
        m.textureIndex = 0;
        shapes::frontRectangle(obj, m, x0, y0, x1, y1, z);
        obj.textureIds = CTextureIdTable(1);
        obj.textureIds[0] = opaqueWhite;
    };
    // The see-through pane comes first in the list and stands in front of the red wall.
    CHomeObject pane;
    textured(pane, shapes::material("glass", 0, 0, 1, 0.5f), -50, -50, 50, 50, 20);
    CHomeObject back;
    textured(back, shapes::material("red", 1, 0, 0), -100, -100, 100, 100, 0);
    add(&pane);
    add(&back);
    orthoFront();
    frame();
    const QRgb middle = pixel(128, 128);
    // 50 pixels are about 78 units: beyond the pane's edge at 50 but still on the wall, which
    // reaches 100. This gives the unblended red for comparison.
    const QRgb redOnly = pixel(128 + 50, 128);
    // Drawn first, the pane would have hidden the red behind it in the depth buffer.
    EXPECT_GT(qRed(middle), 100) << std::hex << middle;
    EXPECT_GT(qBlue(middle), 40) << std::hex << middle;
    EXPECT_GT(qRed(redOnly), 100);
    EXPECT_LT(qBlue(redOnly), 10);
    EXPECT_TRUE(drainErrors().empty());
    glDeleteTextures(1, &opaqueWhite);
}

TEST_F(FrameTest, CeilingsAndCeilingProductsShowOnlyInTheWalkThrough)
{
    CHomeObject ceiling;
    ceiling.setCategory(CategoryBuildingElement);
    ceiling.setKind(KindRoomCeiling);
    shapes::frontRectangle(ceiling, shapes::material("c", 0, 1, 0), -100, -100, 0, 100, 0);
    CHomeObject lamp;
    lamp.setCategory(CategoryFurniture);
    lamp.setKind(KindFurniture);
    MaterialInfo item;
    // Category and kind are those of ordinary furniture, so it is this usage item that has to mark
    // the lamp as a ceiling product.
    item.position = 4;
    lamp.usageItems.append(item);
    shapes::frontRectangle(lamp, shapes::material("l", 0, 1, 0), 0, -100, 100, 100, 0);
    add(&ceiling);
    add(&lamp);
    for (int mode : {1, 2}) {
        setViewMode(mode);
        orthoFront();
        frame();
        const bool shown = mode == 2;
        // The ceiling fills x from -100 to 0 and the lamp 0 to 100; 50 pixels to either side land
        // at about -78 and 78, one inside each.
        EXPECT_EQ(qGreen(pixel(128 - 50, 128)) > 100, shown) << "ceiling, mode " << mode;
        EXPECT_EQ(qGreen(pixel(128 + 50, 128)) > 100, shown) << "lamp, mode " << mode;
    }
}

TEST_F(FrameTest, ObjectWithoutTextureCoordinatesGetsAPairPerVertex)
{
    setViewMode(1);
    CHomeObject obj;
    shapes::frontRectangle(obj, shapes::material("m", 1, 1, 1), -10, -10, 10, 10, 0);
    ASSERT_TRUE(obj.texCoords.empty());
    add(&obj);
    orthoFront();
    frame();
    ASSERT_EQ(obj.texCoords.size(), 12u);  // six vertices
    const std::vector<float> first(obj.texCoords.begin(), obj.texCoords.begin() + 8);
    // Four pairs, (0,0), (1,0), (0,1) and (1,1), handed out in vertex order. The renderer writes
    // them into the object itself.
    EXPECT_EQ(first, (std::vector<float>{0, 0, 1, 0, 0, 1, 1, 1}));
    frame();
    EXPECT_EQ(obj.texCoords.size(), 12u);  // later frames find them
}

TEST_F(FrameTest, IndicesOutsideTheStreamsAreNotDrawn)
{
    setViewMode(1);
    CHomeObject obj;
    shapes::frontRectangle(obj, shapes::material("m", 1, 1, 1), -100, -100, 100, 100, 0);
    // The three indices form a whole triangle appended to a list whose other triangles are valid.
    // The rectangle covers the middle pixel, so black there means that the entire list is skipped,
    // not just the bad triangle.
    obj.indexLists.begin()->second.push_back(5000);
    obj.indexLists.begin()->second.push_back(5001);
    obj.indexLists.begin()->second.push_back(5002);
    add(&obj);
    orthoFront();
    frame();
    EXPECT_EQ(pixel(128, 128), qRgba(0, 0, 0, 255));
    // The pick path walks the same index lists and has to cope with them too. It runs in normal
    // render mode here, where GL ignores name stack commands.
    m_renderer->drawPickNames(g_sceneMan.get());
    EXPECT_TRUE(drainErrors().empty());
}

TEST_F(FrameTest, SelectedObjectGetsARedBox)
{
    setViewMode(1);
    CHomeObject piece;
    piece.setCategory(CategoryFurniture);
    piece.setKind(KindFurniture);
    shapes::frontRectangle(piece, shapes::material("grey", 0.3f, 0.3f, 0.3f), -60, -60, 60, 60, 0);
    add(&piece);
    orthoFront();
    const auto redPixels = [&] {
        const QImage img = image();
        int count = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const QRgb p = img.pixel(x, y);
                count += qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60;
            }
        return count;
    };
    frame();
    // The dull grey stays under the red threshold of 200, so any pixel counted later comes from
    // the selection box.
    EXPECT_EQ(redPixels(), 0);
    g_sceneMan->setSelectedObject(&piece);
    frame();
    EXPECT_GT(redPixels(), 100);
    ASSERT_NE(piece.box, nullptr);
    const CAxisAlignedBox* first = piece.box.get();
    frame();
    // The frame replaces the box the object owns, so the old pointer serves for comparing
    // addresses only and must not be dereferenced any more.
    EXPECT_NE(piece.box.get(), first);  // a new box every frame
}

TEST_F(FrameTest, TimeOfDaySetsTheScenesLightZero)
{
    CLight& light = g_sceneMan->getLights().front();
    light.diffuse[3] = 0.5f;  // alphas are kept
    capturedStdout([&] { m_renderer->setTimeOfDay(11120); });
    // A fourth component of 0 makes the light directional: GL reads the first three as a
    // direction, not a place.
    EXPECT_EQ(std::vector<float>(light.position, light.position + 4), (std::vector<float>{0, 4000, -1000, 0}));
    EXPECT_EQ(std::vector<float>(light.diffuse, light.diffuse + 4), (std::vector<float>{0.3f, 0.3f, 0.3f, 0.5f}));
    EXPECT_EQ(std::vector<float>(light.specular, light.specular + 3), (std::vector<float>{0.3f, 0.3f, 0.3f}));
    EXPECT_FLOAT_EQ(light.ambient[0], 252.0f / 255.0f);
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(glIsTexture(m_renderer->getSkyTexture(i))) << i;

    capturedStdout([&] { m_renderer->setTimeOfDay(11121); });
    EXPECT_EQ(std::vector<float>(light.position, light.position + 4), (std::vector<float>{0, 9000, 0, 0}));
    EXPECT_EQ(std::vector<float>(light.specular, light.specular + 3), (std::vector<float>{0, 0, 0}));

    // Without a light 0 one is made rather than written past the list.
    g_sceneMan->getLights().clear();
    capturedStdout([&] { m_renderer->setTimeOfDay(11122); });
    ASSERT_EQ(g_sceneMan->getLights().size(), 1u);
    EXPECT_EQ(g_sceneMan->getLights().front().lightId(), GLenum(GL_LIGHT0));
    EXPECT_EQ(g_sceneMan->getLights().front().position[2], 1000.0f);
    EXPECT_TRUE(drainErrors().empty());
}

TEST_F(FrameTest, SkyBoxIsDrawnAroundTheCurrentCamera)
{
    setViewMode(2);
    CCamera* walker = g_sceneMan->getCurrentCamera();
    ASSERT_NE(walker, nullptr);
    // The walker stands far from the world's origin, so a sky cube centred there instead of on the
    // eye would give a different picture.
    walker->setLookAt(VECTOR3D(3000, 170, -500), VECTOR3D(3000, 170, -1500));
    loadCamera();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    m_renderer->drawSkyBoxAt(walker->getEye());
    const QImage expected = image();
    // Colour and depth are both cleared so that the second drawing cannot inherit anything from
    // the first and match by leftovers.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    m_renderer->drawSkyBox();
    // Two black pictures would be equal as well; the pixel check that follows rules that out.
    EXPECT_EQ(image(), expected);
    // Away from the eye the cube would be out of sight.
    EXPECT_NE(pixel(128, 128), qRgba(0, 0, 0, 255));
}

TEST_F(FrameTest, SkyShowsInTheThreeDModesOnly)
{
    for (int mode : {0, 1, 2}) {
        setViewMode(mode);
        loadCamera();
        frame();
        // Nothing in the list: what is not black is sky.
        EXPECT_EQ(pixel(128, 200) != qRgba(0, 0, 0, 255), mode != 0) << mode;
    }
}
