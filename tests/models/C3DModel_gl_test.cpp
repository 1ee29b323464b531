#include "support/GLTestFixture.h"

#include "Chunk3DS.h"
#include "Scene/Furniture.h"
#include "platform/WorkingFolder.h"
#include "models/C3DModel.h"
#include "models/CModelMan.h"
#include "models/ModelReaders.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace chunks3ds;

namespace {

// A box 2 wide (x), 1 deep (file y) and 4 high (file z) from the origin. Its faces on the file's
// y = 0 side (which face the viewer once y is up) use `front`; the others use Wood or no material.
std::string boxFile(const std::string& front)
{
    std::vector<Vec> corners;
    for (int i = 0; i < 8; ++i)
        corners.push_back({(i & 1) ? 2.0f : 0.0f, (i & 2) ? 1.0f : 0.0f, (i & 4) ? 4.0f : 0.0f});
    const std::vector<Tri> faces = {{0, 1, 4}, {1, 5, 4}, {0, 2, 1}, {1, 2, 3}, {4, 5, 6}, {5, 7, 6},
                                    {2, 6, 3}, {3, 6, 7}, {0, 4, 2}, {2, 4, 6}, {1, 3, 5}, {3, 7, 5}};
    std::vector<std::uint16_t> rest;
    for (std::uint16_t f = 2; f < 12; ++f)
        rest.push_back(f);
    return file({material("Glass"), material("Wood"), mesh("box", corners, faces, {{front, {0, 1}}, {"Wood", rest}})});
}

struct Extent {
    int left = 1 << 30;
    int right = -1;
    int bottom = 1 << 30;
    int top = -1;
};

class C3DModelDrawTest : public GLTestFixture
{
protected:
    void SetUp() override
    {
        GLTestFixture::SetUp();
        ASSERT_TRUE(m_dir.isValid());
        m_previousDir = g_currentDir;
        g_currentDir = m_dir.path();
        resizeFramebuffer(200, 200);
        glViewport(0, 0, 200, 200);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // One unit is 100 pixels; the view looks down -z.
        glOrtho(-1.0, 1.0, -1.0, 1.0, -10.0, 10.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_LIGHT0);
        const float direction[4] = {0.0f, 0.0f, 1.0f, 0.0f};
        const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        glLightfv(GL_LIGHT0, GL_POSITION, direction);
        glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
        glLightfv(GL_LIGHT0, GL_SPECULAR, black);
        glLightModelfv(GL_LIGHT_MODEL_AMBIENT, black);
        clear();
    }
    void TearDown() override
    {
        g_currentDir = m_previousDir;
        GLTestFixture::TearDown();
    }

    void clear()
    {
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    void writeModel(const QString& relative, const std::string& bytes)
    {
        QDir().mkpath(m_dir.filePath(QStringLiteral("model")));
        QFile f(m_dir.path() + relative);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes.data(), qint64(bytes.size()));
    }

    // The pixels that are not background.
    Extent drawn() const
    {
        Extent e;
        for (int y = 0; y < height(); ++y) {
            for (int x = 0; x < width(); ++x) {
                if ((pixel(x, y) & 0xFFFFFF) == 0)
                    continue;
                e.left = std::min(e.left, x);
                e.right = std::max(e.right, x);
                e.bottom = std::min(e.bottom, y);
                e.top = std::max(e.top, y);
            }
        }
        return e;
    }

    static void expectExtent(const Extent& e, int left, int right, int bottom, int top)
    {
        EXPECT_NEAR(e.left, left, 1);
        EXPECT_NEAR(e.right, right, 1);
        EXPECT_NEAR(e.bottom, bottom, 1);
        EXPECT_NEAR(e.top, top, 1);
    }

    QTemporaryDir m_dir;
    QString m_previousDir;
};

TEST_F(C3DModelDrawTest, DrawsAtItsOwnSizesOrStretchedToAGivenSize)
{
    writeModel(QStringLiteral("/model/box.3ds"), boxFile("Glass"));
    C3DModel model;
    ASSERT_TRUE(model.load("/model/box.3ds"));

    // Own sizes (0.5, 1, 0.25): half a unit wide, a unit high.
    model.draw();
    expectExtent(drawn(), 75, 124, 50, 149);
    // The front faces show the glass material's diffuse colour (200, 100, 50), dimmed alike in
    // every channel by the light falling on the box's rounded corner normals.
    const QRgb front = pixel(100, 100);
    EXPECT_GT(qRed(front), 60);
    EXPECT_NEAR(2 * qGreen(front), qRed(front), 4);
    EXPECT_NEAR(4 * qBlue(front), qRed(front), 8);
    GLint twoSided = 0;
    glGetIntegerv(GL_LIGHT_MODEL_TWO_SIDE, &twoSided);
    EXPECT_EQ(twoSided, GL_TRUE);

    clear();
    const float size[3] = {1.0f, 0.5f, 1.0f};
    model.draw(size);
    expectExtent(drawn(), 50, 149, 75, 124);
    EXPECT_TRUE(drainErrors().empty());
}

TEST_F(C3DModelDrawTest, FacesOfNoKnownMaterialDrawWithTheDefaultMaterial)
{
    writeModel(QStringLiteral("/model/box.3ds"), boxFile("Steel"));
    C3DModel model;
    ASSERT_TRUE(model.load("/model/box.3ds"));
    model.draw();
    // The default material's grey.
    const QRgb front = pixel(100, 100);
    EXPECT_GT(qRed(front), 60);
    EXPECT_EQ(qRed(front), qGreen(front));
    EXPECT_EQ(qGreen(front), qBlue(front));
}

TEST_F(C3DModelDrawTest, FurnitureDrawsItsModelAtItsPlacementOncePerPass)
{
    writeModel(QStringLiteral("/model/box.3ds"), boxFile("Glass"));
    CModelMan cache;
    ModelReaders readers;
    ModelSource::Scope readersInstalled(&readers);
    {
        CFurniture piece(QStringLiteral("/model/box.3ds"));
        ASSERT_NE(piece.drawModel, nullptr);
        piece.setPlanPosition(0.5, 0.0);
        piece.setWidth(0.4);
        piece.setHeight(0.6);
        piece.setDepth(0.2);
        piece.setElevation(0.0);  // y = 0.3
        piece.draw();
        expectExtent(drawn(), 130, 169, 100, 159);

        // Turned a quarter about y: its depth runs along x.
        clear();
        piece.setPlanPosition(0.0, 0.0);
        piece.setAngle(90.0);
        ASSERT_TRUE(piece.drawInRegion(0, nullptr));
        expectExtent(drawn(), 90, 109, 100, 159);
        // Once drawn it reports itself drawn and draws nothing more.
        clear();
        EXPECT_TRUE(piece.drawInRegion(0, nullptr));
        EXPECT_EQ(drawn().right, -1);

        // No height: nothing drawn.
        CFurniture flat(QStringLiteral("/model/box.3ds"));
        flat.setHeight(0.0);
        flat.draw();
        EXPECT_EQ(drawn().right, -1);
        EXPECT_FALSE(flat.drawInRegion(0, nullptr));
    }
    // The matrix stack is as it was.
    GLint depth = 0;
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
    EXPECT_EQ(depth, 1);
    EXPECT_TRUE(drainErrors().empty());
}

} // namespace
