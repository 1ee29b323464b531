/*
 * Splits a wall in a house under a live OpenGL context and checks which textures its two parts end
 * up with. A face laid with a single product gets a texture read from that product's picture file,
 * kept in the house's workTexture and shared by both parts. The house is created after the GL
 * fixture is set up and released before it is torn down, so it lives wholly within the fixture's
 * set-up.
 */
#include "support/GLTestFixture.h"

#include "texture/Texture.h"
#include "texture/TextureMan.h"
#include "Scene/House.h"
#include "Scene/Utils.h"
#include "Scene/Wall.h"
#include "walledit/WallSplitting.h"

#include <QImage>
#include <QTemporaryDir>

#include <memory>

namespace {

class WallSplitGLTest : public GLTestFixture
{
protected:
    void SetUp() override
    {
        GLTestFixture::SetUp();
        house = std::make_unique<CHouse>();
    }

    void TearDown() override
    {
        house.reset();
        GLTestFixture::TearDown();
    }

    std::unique_ptr<CHouse> house;
};

MaterialInfo pictureProduct(const QString& id, const QString& path)
{
    MaterialInfo info;
    info.id = id;
    info.filePath = path;
    return info;
}

TEST_F(WallSplitGLTest, AFaceLaidWithOneProductShowsItsPictureOnBothParts)
{
    CTextureMan manager;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString tilePath = dir.filePath("tile.png");
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    ASSERT_TRUE(picture.save(tilePath));

    auto* host = new CWall();
    const CPlanPoint ends[2] = {CPlanPoint(0, 0), CPlanPoint(500, 0)};
    host->setEndPoints(ends, 2);
    house->walls.append(host);
    // Face 1 is laid with one product; face 2 with two, which gives no single picture.
    host->faceProducts[0] = {pictureProduct("tile-1", tilePath)};
    // Both products name the same picture file, so it is the number of products that leaves this
    // face with texture 0.
    host->faceProducts[1] = {pictureProduct("paper-1", tilePath), pictureProduct("paper-2", tilePath)};

    CWall drawn;
    const CPlanPoint drawnEnds[2] = {CPlanPoint(250, 300), CPlanPoint(250, -5)};
    drawn.setEndPoints(drawnEnds, 2);
    // The drawn wall ends at y -5, within the host's thickness, so the host is split at x 250.
    ASSERT_TRUE(WallSplitting::splitWallsAtEnds(&drawn, true));
    ASSERT_EQ(house->walls.size(), 2);

    ASSERT_NE(house->workTexture, nullptr);
    EXPECT_EQ(house->workTexturePath, tilePath);
    const GLuint id = house->workTexture->getTextureId();
    ASSERT_NE(id, CTexture::kNoId);
    EXPECT_TRUE(glIsTexture(id));
    for (CWall* part : house->walls) {
        EXPECT_EQ(part->textureIds[0], id);
        EXPECT_EQ(part->textureIds[1], 0u);
    }
}

} // namespace
