/*
 * Opens the wall dialog on walls of a test house, types into its edits, clicks its confirm button
 * and checks what became of the walls. A double click on the tool asks one hook for the wall and
 * another to run the dialog; the second shows it, calls the test's fill and clicks. Tests
 * therefore set the clicked wall and the fill first, then double-click, then read the wall and the
 * recorded prompts. The dialog speaks millimetres while walls are kept in centimetres, with half
 * the thickness, so a width of 300 becomes 15.
 */
#include "ViewHouseFixture.h"

#include "Scene/WallDoor.h"
#include "platform/RecordingPrompter.h"
#include "view/WMDialog.h"
#include "view/WallPropertiesTool.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <memory>

namespace {

// The dialog as the double click opens it on a wall of a real house, filled in and
// confirmed by typing and clicking.
class WallDialogTest : public viewtest::HouseFixture
{
protected:
    void SetUp() override
    {
        HouseFixture::SetUp();
        // The hooks capture this and read the members when called, so a test can set clicked and
        // fill after SetUp has run.
        CWallPropertiesTool::Hooks hooks;
        // The position is ignored: whatever point a test double-clicks, the tool gets clicked, and
        // null stands for a click beside the walls.
        hooks.wallAt = [this](int, int) { return clicked; };
        hooks.refitPickBox = [this](CWall* w) { refitted = w; };
        // show() returns at once, so fill and the click run in sequence with no nested event loop;
        // an empty fill confirms the dialog unchanged.
        hooks.runDialog = [this](WMDialog& dialog) {
            dialog.show();
            if (fill)
                fill(dialog);
            QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("modifyButton")), Qt::LeftButton);
            closedAfterModify = !dialog.isVisible();
        };
        tool = std::make_unique<CWallPropertiesTool>(hooks);
        prompter = std::make_unique<RecordingPrompter>();
        prompterScope = std::make_unique<PrompterScope>(prompter.get());
    }
    void TearDown() override
    {
        // The scope was built on the raw prompter pointer, so it goes before the prompter it
        // points to.
        prompterScope.reset();
        prompter.reset();
        tool.reset();
        HouseFixture::TearDown();
    }

    // Replaces the text of the named edit key by key, so that the edit's own limits on input
    // apply. A failed ASSERT leaves only this helper, not the test that called it.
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
    std::unique_ptr<RecordingPrompter> prompter;
    std::unique_ptr<PrompterScope> prompterScope;
};

TEST_F(WallDialogTest, TheDialogShowsMillimetresAndSendsCentimetresTruncated)
{
    // Works on the dialog alone, without the tool. setValues takes centimetres, so 300 has to show
    // as 3000.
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
    // One dialog serves the whole table, so what the last row leaves in each edit is what the
    // click below sends: length 200, width 240, height 2799.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        type(dialog, c.edit, QString::fromLatin1(c.typed));
        EXPECT_EQ(dialog.findChild<QLineEdit*>(QLatin1String(c.edit))->text(), QString::fromLatin1(c.shown));
    }
    // An emptied edit keeps the last number: 2799 mm goes out as 279.
    dialog.findChild<QLineEdit*>(QStringLiteral("heightEdit"))->clear();
    // The spies must exist before the click, as a QSignalSpy records only what is emitted during
    // its life.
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
    // Typed lengths are cut to whole centimetres: 195 becomes 19, under the minimum of 20, so the
    // end stays at 300, while 200 is just enough and moves it to 20.
    const Case cases[] = {{"195", {300, 0}}, {"200", {20, 0}}, {"2500", {250, 0}}, {"3000", {300, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // A fresh house for each row, so that no wall of an earlier row is left. TearDown comes
        // first because the framework has already run SetUp once.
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
    // Half thicknesses: 15 is already the 300 mm typed below, so nothing changes for a, yet b and
    // c must still go from 10 and 12 to 15.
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

TEST_F(WallDialogTest, DoorsGoOnlyWhenThePersonAgreesToMakeTheWallLoadBearing)
{
    CWall* wall = placeWall({0, 0}, {400, 0});
    ASSERT_NE(wall->addDoor(200, 45), nullptr);
    clicked = wall;
    struct Case
    {
        const char* name;
        bool checkLoadBearing;
        const char* typedHeight;
        const char* answer;
        int questions;
        int doorsAfter;
        bool loadBearingAfter;
    };
    // Confirming with nothing changed, changing the height, then checking 承重墙 twice:
    // the question is cancelled, then agreed to.
    const Case cases[] = {{"nothing changed", false, nullptr, "", 0, 1, false},
                          {"height changed", false, "2600", "", 0, 1, false},
                          {"load-bearing, cancelled", true, nullptr, "取消", 1, 1, false},
                          {"load-bearing, agreed", true, nullptr, "设为承重墙", 1, 0, true}};
    // The rows share one wall and build on each other: agreeing deletes the door, so it must come
    // last, after the cancelled question has shown that the door stays.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompter->boxes.clear();
        prompter->answer = QString::fromUtf8(c.answer);
        fill = [&c](WMDialog& d) {
            if (c.checkLoadBearing)
                check(d, "loadBearingCheck");
            if (c.typedHeight)
                type(d, "heightEdit", QString::fromLatin1(c.typedHeight));
        };
        EXPECT_TRUE(tool->doubleClick(0, 0));
        EXPECT_EQ(wall->openingCount(), c.doorsAfter);
        EXPECT_EQ(wall->isMainWall, c.loadBearingAfter);
        ASSERT_EQ(prompter->boxes.size(), c.questions);
        if (c.questions) {
            const PromptBox& box = prompter->boxes[0];
            EXPECT_EQ(box.text, QString::fromUtf8("承重墙不能放置门窗。设为承重墙会删除这面墙上的 1 个门窗。"));
            // The default button is the one that keeps the doors, so accepting the default deletes
            // nothing.
            EXPECT_EQ(box.buttons[box.defaultButton].text, QString::fromUtf8("取消"));
        }
    }
    // 2600 mm from the second row, untouched by the two later confirmations.
    EXPECT_EQ(wall->getHeight(), 260);

    // A wall that is load-bearing already has no doors to lose: no question.
    prompter->boxes.clear();
    fill = [](WMDialog& d) { type(d, "heightEdit", QStringLiteral("2700")); };
    EXPECT_TRUE(tool->doubleClick(0, 0));
    EXPECT_TRUE(prompter->boxes.isEmpty());
    EXPECT_EQ(wall->getHeight(), 270);
}

TEST_F(WallDialogTest, ValuesTheWallCannotTakeAreToldOfInOneBox)
{
    // A closed room: each wall is joined to others at both ends.
    CWall* wall = placeWall({0, 0}, {400, 0});
    placeWall({400, 0}, {400, 300});
    placeWall({400, 300}, {0, 300});
    placeWall({0, 300}, {0, 0});
    // A door 2.1 m high.
    ASSERT_NE(wall->addDoor(200, 45), nullptr);
    clicked = wall;
    struct Case
    {
        const char* name;
        const char* length;
        const char* width;
        const char* height;
        const char* told;
    };
    // The wall starts 400 long, 300 high and 30 thick. 190 is told of as too short although both
    // ends are joined, so that limit is reported ahead of the joins. 40 and 90 are both refused
    // and share one box, width first. 2000 gives 200, under the door's 210. 4000 is the length the
    // wall has, so the joins raise no message.
    const Case cases[] = {
        {"a new length for a joined wall", "5000", nullptr, nullptr, "墙体长度未修改：这面墙的两端都连着其他墙体。"},
        {"too thin and too low", nullptr, "40", "90",
         "墙体宽度未修改：宽度不能小于50毫米。\n墙体高度未修改：高度不能小于100毫米。"},
        {"too short", "190", nullptr, nullptr, "墙体长度未修改：长度不能小于200毫米。"},
        {"lower than its door", nullptr, nullptr, "2000", "墙体高度未修改：墙体不能低于墙上的门窗。"},
        {"values it can take", "4000", "200", "2500", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompter->boxes.clear();
        fill = [&c](WMDialog& d) {
            if (c.length)
                type(d, "lengthEdit", QString::fromLatin1(c.length));
            if (c.width)
                type(d, "widthEdit", QString::fromLatin1(c.width));
            if (c.height)
                type(d, "heightEdit", QString::fromLatin1(c.height));
        };
        EXPECT_TRUE(tool->doubleClick(0, 0));
        EXPECT_EQ(wall->startPoint, CPlanPoint(0, 0));
        EXPECT_EQ(wall->endPoint, CPlanPoint(400, 0));
        if (!c.told) {
            EXPECT_TRUE(prompter->boxes.isEmpty());
            continue;
        }
        ASSERT_EQ(prompter->boxes.size(), 1);
        EXPECT_EQ(prompter->boxes[0].title, QString::fromUtf8("墙体属性修改"));
        EXPECT_EQ(prompter->boxes[0].text, QString::fromUtf8(c.told));
        // A refused value leaves the old one. These fixed numbers hold because the row that is
        // accepted comes last.
        EXPECT_EQ(wall->getHalfThickness(), 15);
        EXPECT_EQ(wall->getHeight(), 300);
    }
    // The values it could take were taken.
    EXPECT_EQ(wall->getHalfThickness(), 10);
    EXPECT_EQ(wall->getHeight(), 250);
}

TEST_F(WallDialogTest, ALengthTooShortForTheWallsDoorIsToldOf)
{
    CWall* wall = placeWall({0, 0}, {400, 0});
    // Shortening to 320 leaves 20 cm beyond the door's position at 300, too little for it, so both
    // the wall and the door stay as they were.
    ASSERT_NE(wall->addDoor(300, 45), nullptr);
    clicked = wall;
    fill = [](WMDialog& d) { type(d, "lengthEdit", QStringLiteral("3200")); };
    EXPECT_TRUE(tool->doubleClick(0, 0));
    EXPECT_EQ(wall->endPoint, CPlanPoint(400, 0));
    EXPECT_EQ(wall->openingCount(), 1);
    ASSERT_EQ(prompter->boxes.size(), 1);
    EXPECT_EQ(prompter->boxes[0].text, QString::fromUtf8("墙体长度未修改：墙上的门窗放不下。"));
}

TEST_F(WallDialogTest, ADoubleClickBesideEveryWallOpensNothing)
{
    clicked = nullptr;
    // The runDialog hook calls fill, so ran staying false shows that no dialog was run.
    bool ran = false;
    fill = [&ran](WMDialog&) { ran = true; };
    EXPECT_FALSE(tool->doubleClick(1, 1));
    EXPECT_FALSE(ran);
    EXPECT_EQ(tool->propertiesWall(), nullptr);
}

} // namespace
