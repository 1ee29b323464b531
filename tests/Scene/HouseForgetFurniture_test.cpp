#include "WallFixtures.h"

#include "Scene/Furniture.h"

using fixtures::HouseTest;

namespace {

// The window's hook that forgets a piece of furniture on show: told of each piece just
// before it is destroyed, and with null when the whole house is cleared.
class HouseForgetFurnitureTest : public HouseTest
{
protected:
    void SetUp() override
    {
        HouseTest::SetUp();
        CHouse::viewHooks().forgetFurniture = [this](const CFurniture* piece) {
            // The piece is still whole when the hook runs (ASan would catch a read of a
            // destroyed one).
            told.append(piece ? piece->getModelPath() : QStringLiteral("<all>"));
        };
    }
    void TearDown() override
    {
        CHouse::viewHooks().forgetFurniture = nullptr;
        HouseTest::TearDown();
    }

    CFurniture* piece(const QString& path)
    {
        auto* f = new CFurniture();
        f->setModelPath(path);
        house->furniture.append(f);
        CSceneMan::instance()->addObject(f);
        return f;
    }

    QStringList told;
};

} // namespace

TEST_F(HouseForgetFurnitureTest, DeletingAPieceTellsOfThatPieceOnly)
{
    CFurniture* chair = piece(QStringLiteral("chair-forget.3ds"));
    piece(QStringLiteral("table-forget.3ds"));
    auto* wall = new CWall();
    const CPlanPoint ends[2] = {CPlanPoint(0, 0), CPlanPoint(300, 0)};
    wall->setEndPoints(ends, 2);
    house->walls.append(wall);

    house->selection = wall;
    house->deleteSelection();
    EXPECT_TRUE(told.isEmpty()) << "a wall is no furniture";

    house->selection = chair;
    house->deleteSelection();
    EXPECT_EQ(told, QStringList{QStringLiteral("chair-forget.3ds")});
    EXPECT_EQ(house->furniture.size(), 1);

    house->selection = nullptr;
    house->deleteSelection();
    EXPECT_EQ(told.size(), 1);
}

TEST_F(HouseForgetFurnitureTest, ClearingTheHouseTellsOfEveryPieceAtOnce)
{
    piece(QStringLiteral("chair-forget.3ds"));
    piece(QStringLiteral("table-forget.3ds"));
    house->clear();
    EXPECT_EQ(told, QStringList{QStringLiteral("<all>")});
    EXPECT_TRUE(house->furniture.isEmpty());
}
