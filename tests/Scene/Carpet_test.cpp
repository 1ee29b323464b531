/*
 * Checks the corners a carpet computes from its parent and how it holds its texture. The geometry
 * tests put a carpet on a room or wall from RoomHouseFixture, call rectangle and compare four
 * corners and a shift. The return value of rectangle tells whether there is anything to draw: it
 * is false with no parent and with another carpet as parent. The texture test makes its
 * CTextureMan before the carpet, so the carpet is destroyed first.
 */
#include "Scene/Carpet.h"
#include "PlanPoints.h"

#include "texture/Texture.h"
#include "texture/TextureMan.h"
#include "RoomFixtures.h"

#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

void expectCorner(const CVector3& v, float x, float y, float z)
{
    EXPECT_FLOAT_EQ(v.x, x);
    EXPECT_FLOAT_EQ(v.y, y);
    EXPECT_FLOAT_EQ(v.z, z);
}

class CarpetTest : public ::testing::Test, public RoomHouseFixture
{
};

} // namespace

TEST_F(CarpetTest, NewCarpet)
{
    CCarpet carpet;
    EXPECT_EQ(carpet.getCategory(), 10);
    EXPECT_EQ(carpet.getKind(), 78);
    EXPECT_EQ(carpet.texture(), nullptr);
    EXPECT_EQ(carpet.parent(), nullptr);
    CVector3 corners[4];
    CVector3 shift;
    EXPECT_FALSE(carpet.rectangle(corners, &shift));
}

TEST_F(CarpetTest, OnARoomItLiesFlatAboveTheFloor)
{
    CRoom* room = addRoom({P(0, 0), P(600, 0), P(600, 400), P(0, 400)});
    // The position is the centre of the carpet: 200 by 100 around (300, 200) spans x 200 to 400
    // and z 150 to 250.
    CCarpet* carpet = room->createCarpet(200, 100, CVector3(300, 0, 200), QString());
    ASSERT_NE(carpet, nullptr);
    CVector3 c[4];
    CVector3 shift;
    ASSERT_TRUE(carpet->rectangle(c, &shift));
    expectCorner(c[0], 200, 1.5f, 150);
    expectCorner(c[1], 400, 1.5f, 150);
    expectCorner(c[2], 400, 1.5f, 250);
    expectCorner(c[3], 200, 1.5f, 250);
    expectCorner(shift, 0, 0, 0);
}

TEST_F(CarpetTest, OnAWallItStandsInFrontOfTheSide)
{
    CWall* wall = addWall(P(0, 0), P(400, 0));
    CCarpet carpet;
    carpet.setParentObject(wall);
    carpet.setSide(0);
    // On a wall the offset is again the centre: width 80 around 200 gives x 160 to 240, height 100
    // around 120 gives y 70 to 170.
    carpet.setOffset(CVector3(200, 120, 0));
    carpet.setWidth(80);
    carpet.setHeight(100);
    CVector3 c[4];
    CVector3 shift;
    ASSERT_TRUE(carpet.rectangle(c, &shift));
    expectCorner(c[0], 160, 70, 15);
    expectCorner(c[1], 240, 70, 15);
    expectCorner(c[2], 240, 170, 15);
    expectCorner(c[3], 160, 170, 15);
    expectCorner(shift, 0, 0, 3.5f);

    // The other side starts at corner 0 and runs the other way along the wall.
    carpet.setSide(1);
    ASSERT_TRUE(carpet.rectangle(c, &shift));
    expectCorner(c[0], 240, 70, -15);
    expectCorner(c[1], 160, 70, -15);
    expectCorner(shift, 0, 0, -3.5f);
}

TEST_F(CarpetTest, OtherParentsDrawNothing)
{
    CCarpet parent;
    CCarpet carpet;
    carpet.setParent(&parent);
    CVector3 c[4];
    CVector3 shift;
    EXPECT_FALSE(carpet.rectangle(c, &shift));
    carpet.draw();
    carpet.drawPass(2);
}

TEST_F(CarpetTest, SetTextureHoldsOneUse)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString picture = dir.filePath("rug.png");
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(picture));
    CTextureMan manager;
    auto carpet = std::make_unique<CCarpet>();
    carpet->setTexture(picture);
    CTexture* texture = carpet->texture();
    ASSERT_NE(texture, nullptr);
    // One use belongs to the manager and one to the carpet, so setting the same path again must
    // leave the count at 2.
    EXPECT_EQ(texture->useCount(), 2);
    carpet->setTexture(picture);
    EXPECT_EQ(texture->useCount(), 2);
    EXPECT_EQ(manager.textureCount(), 1);
    carpet->setTexture(dir.filePath("none.png"));
    EXPECT_EQ(carpet->texture(), nullptr);
    EXPECT_EQ(texture->useCount(), 1);
}
