#include "ViewHouseFixture.h"

#include "Scene/WallDoor.h"
#include "view/WMDialog.h"
#include "view/WallPropertiesTool.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <functional>

namespace {

// The dialog as the double click opens it on a wall of a real house, filled in and
// confirmed by typing and clicking.
class WallDialogTest : public viewtest::HouseFixture
{
protected:
    void SetUp() override
    {
        HouseFixture::SetUp();
        CWallPropertiesTool::Hooks hooks;
        hooks.wallAt = [this](int, int) { return clicked; };
        hooks.refitPickBox = [this](CWall* w) { refitted = w; };
        hooks.runDialog = [this](WMDialog& dialog) {
            dialog.show();
            if (fill)
                fill(dialog);
            QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("modifyButton")), Qt::LeftButton);
            closedAfterModify = !dialog.isVisible();
        };
        tool = std::make_unique<CWallPropertiesTool>(hooks);
    }
    void TearDown() override
    {
        tool.reset();
        HouseFixture::TearDown();
    }

    static void type(WMDialog& dialog, const char* edit, const QString& text)
    {
        auto* line = dialog.findChild<QLineEdit*>(QLatin1String(edit));
        ASSERT_NE(line, nullptr) << edit;
        line->clear();
        QTest::keyClicks(line, text);
    }
    static void check(WMDialog& dialog, const char* box)
    {
        auto* b = dialog.findChild<QCheckBox*>(QLatin1String(box));
        ASSERT_NE(b, nullptr) << box;
        b->setChecked(true);
    }

    CWall* clicked = nullptr;
    CWall* refitted = nullptr;
    bool closedAfterModify = false;
    std::function<void(WMDialog&)> fill;
    std::unique_ptr<CWallPropertiesTool> tool;
};

TEST_F(WallDialogTest, TheDialogShowsMillimetresAndSendsCentimetresTruncated)
{
    WMDialog dialog;
    dialog.setValues(300, 30, 280, true);
    EXPECT_EQ(dialog.findChild<QLineEdit*>(QStringLiteral("lengthEdit"))->text(), QStringLiteral("3000"));
    EXPECT_EQ(dialog.findChild<QLineEdit*>(QStringLiteral("widthEdit"))->text(), QStringLiteral("300"));
    EXPECT_EQ(dialog.findChild<QLineEdit*>(QStringLiteral("heightEdit"))->text(), QStringLiteral("2800"));
    EXPECT_TRUE(dialog.findChild<QCheckBox*>(QStringLiteral("loadBearingCheck"))->isChecked());
    EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("墙体属性修改"));

    struct Case
    {
        const char* edit;
        const char* typed;
        const char* shown;
    };
    // The masks take digits only, up to 5, 3 and 4 of them.
    const Case cases[] = {{"lengthEdit", "195", "195"}, {"lengthEdit", "1234567", "12345"},
                          {"lengthEdit", "2a0-0", "200"}, {"widthEdit", "2405", "240"},
                          {"heightEdit", "27999", "2799"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        type(dialog, c.edit, QString::fromLatin1(c.typed));
        EXPECT_EQ(dialog.findChild<QLineEdit*>(QLatin1String(c.edit))->text(), QString::fromLatin1(c.shown));
    }
    // An emptied edit keeps the last number: 2799 mm goes out as 279.
    dialog.findChild<QLineEdit*>(QStringLiteral("heightEdit"))->clear();
    QSignalSpy length(&dialog, &WMDialog::changeWallLength);
    QSignalSpy width(&dialog, &WMDialog::changeWallWidth);
    QSignalSpy height(&dialog, &WMDialog::changeWallHeight);
    QSignalSpy flag(&dialog, &WMDialog::changeWallFlag);
    dialog.show();
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("modifyButton")), Qt::LeftButton);
    ASSERT_EQ(length.count(), 1);
    EXPECT_EQ(length[0][0].toInt(), 20);
    ASSERT_EQ(width.count(), 1);
    EXPECT_EQ(width[0][0].toInt(), 24);
    EXPECT_FALSE(width[0][1].toBool());
    ASSERT_EQ(height.count(), 1);
    EXPECT_EQ(height[0][0].toInt(), 279);
    ASSERT_EQ(flag.count(), 1);
    EXPECT_TRUE(flag[0][0].toBool());
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(WallDialogTest, LengthsChangeTheWallFromTwentyCentimetres)
{
    struct Case
    {
        const char* typed;
        CPlanPoint expectedEnd;
    };
    const Case cases[] = {{"195", {300, 0}}, {"200", {20, 0}}, {"2500", {250, 0}}, {"3000", {300, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        TearDown();
        SetUp();
        clicked = placeWall({0, 0}, {300, 0});
        fill = [&c](WMDialog& d) { type(d, "lengthEdit", QString::fromLatin1(c.typed)); };
        EXPECT_TRUE(tool->doubleClick(5, 5));
        EXPECT_TRUE(closedAfterModify);
        EXPECT_EQ(tool->propertiesWall(), clicked);
        EXPECT_EQ(clicked->startPoint, CPlanPoint(0, 0));
        EXPECT_EQ(clicked->endPoint, c.expectedEnd);
    }
}

TEST_F(WallDialogTest, WidthForAllWallsReachesEveryWallEvenWhenTheClickedOneHasIt)
{
    CWall* a = placeWall({0, 0}, {400, 0}, 15);
    CWall* b = placeWall({0, 200}, {400, 200}, 10);
    CWall* c = placeWall({0, 400}, {400, 400}, 12);
    clicked = a;
    house->selection = a;
    fill = [](WMDialog& d) {
        type(d, "widthEdit", QStringLiteral("300"));
        check(d, "widthAllCheck");
    };
    EXPECT_TRUE(tool->doubleClick(0, 0));
    for (CWall* w : {a, b, c})
        EXPECT_EQ(w->getHalfThickness(), 15);
    EXPECT_EQ(refitted, a);

    // Without "所有墙体" only the clicked wall: 25 cm gives the half thickness 12.
    fill = [](WMDialog& d) { type(d, "widthEdit", QStringLiteral("250")); };
    clicked = b;
    EXPECT_TRUE(tool->doubleClick(0, 0));
    EXPECT_EQ(b->getHalfThickness(), 12);
    EXPECT_EQ(a->getHalfThickness(), 15);
    EXPECT_EQ(c->getHalfThickness(), 15);
}

TEST_F(WallDialogTest, DoorsStayUnlessTheWallBecomesLoadBearing)
{
    CWall* wall = placeWall({0, 0}, {400, 0});
    ASSERT_NE(wall->addDoor(200, 45), nullptr);
    clicked = wall;
    struct Case
    {
        const char* name;
        bool checkLoadBearing;
        int doorsAfter;
    };
    // Confirming with nothing changed, changing the height, then making it load-bearing.
    const Case cases[] = {{"nothing changed", false, 1}, {"height changed", false, 1},
                          {"made load-bearing", true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fill = [&c](WMDialog& d) {
            if (c.checkLoadBearing)
                check(d, "loadBearingCheck");
            else if (std::string(c.name) == "height changed")
                type(d, "heightEdit", QStringLiteral("2600"));
        };
        EXPECT_TRUE(tool->doubleClick(0, 0));
        EXPECT_EQ(wall->openingCount(), c.doorsAfter);
    }
    EXPECT_TRUE(wall->isMainWall);
    EXPECT_EQ(wall->getHeight(), 260);
}

TEST_F(WallDialogTest, ADoubleClickBesideEveryWallOpensNothing)
{
    clicked = nullptr;
    bool ran = false;
    fill = [&ran](WMDialog&) { ran = true; };
    EXPECT_FALSE(tool->doubleClick(1, 1));
    EXPECT_FALSE(ran);
    EXPECT_EQ(tool->propertiesWall(), nullptr);
}

} // namespace
