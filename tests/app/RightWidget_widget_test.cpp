/*
 * Drives a real RightWidget with simulated clicks, hover events and direct calls, then checks its
 * tool buttons, help browser, property table and signals. Each test gets a fresh, shown panel from
 * the fixture, but the scene manager's view mode and g_currentFurniture are global, so the fixture
 * puts the one back and clears the other. The property tests write a JSON description beside a
 * model path, hand the piece to DisplayFurnitureInfo and then read or edit the table's item model.
 * An edit changes the piece on show, so a piece has to be forgotten by the panel before it is
 * destroyed.
 */
#include "app/RightWidget.h"

#include "RenderSystem/AutoMapRenderSystem.h"
#include "Scene/Furniture.h"
#include "Scene/SceneMan.h"
#include "app/CurrentFurniture.h"
#include "app/MyPushButton.h"
#include "app/TreeView.h"
#include "platform/WarningBox.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QHoverEvent>
#include <QPointer>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <gtest/gtest.h>

namespace {

class RightWidgetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Read before the panel exists, so that TearDown can put back the mode found here whatever
        // the constructor or the test's clicks do to it.
        savedMode = g_sceneMan->getViewMode();
        panel = std::make_unique<RightWidget>();
        panel->resize(200, 700);
        // In Qt a child widget reports isVisible() only while its ancestors are shown, so the
        // visibility checks in the tests depend on this call.
        panel->show();
    }
    void TearDown() override
    {
        // Destroyed here rather than with the fixture object, so the panel is gone before the two
        // globals are put back.
        panel.reset();
        // Pieces are locals of the test body and no longer exist at this point; a pointer left
        // here would dangle into the next test.
        g_currentFurniture = nullptr;
        g_sceneMan->setViewMode(savedMode);
    }

    MyPushButton* tool(RightWidget::Tool t) const { return panel->toolButton(t); }

    // Hands a made-up hover event to one widget without moving the real pointer. sendEvent has the
    // event handled before it returns, so the tests can read signal counts on the next line, and
    // it takes no ownership, so the event may live on the stack.
    void hover(QWidget* widget, QEvent::Type type)
    {
        QHoverEvent event(type, QPointF(5, 5), QPointF(5, 5), QPointF(-1, -1));
        QApplication::sendEvent(widget, &event);
    }

    // A piece whose model lies in `folder`, with the description `json` beside it (none
    // when empty), three vertices and the scale value `scale`.
    std::unique_ptr<CFurniture> pieceWithDescription(const QString& folder, const QByteArray& json, float scale = 100.0f)
    {
        auto piece = std::make_unique<CFurniture>();
        // Only the path is needed; no model file is written. The model is Chair.3DS and the
        // description chair.json, so on a case-sensitive file system the rows appear only if the
        // lookup allows for the difference in case.
        piece->modelPath = QDir(folder).filePath(QStringLiteral("Chair.3DS"));
        if (!json.isEmpty()) {
            QFile file(QDir(folder).filePath(QStringLiteral("chair.json")));
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            // The destructor closes the file at the end of this block, so the text is on disk
            // before the piece is returned.
            file.write(json);
        }
        // A negative value is among the six to show that scaling keeps the sign. The zero stays
        // zero at any factor, so the other five carry the check.
        piece->vertices = {10.0f, 20.0f, 30.0f, -4.0f, 0.0f, 8.0f};
        piece->modelScale = scale;
        return piece;
    }

    // Gives a row as label and value, the same shape as the expected rows. A row outside the model
    // yields two empty strings, because an invalid index has no data.
    QStringList row(int r) const
    {
        QStandardItemModel* model = panel->propertyTable()->itemModel();
        return {model->index(r, 0).data().toString(), model->index(r, 1).data().toString()};
    }

    int savedMode = 0;
    std::unique_ptr<RightWidget> panel;
};

// What the tests expect of one tool button: its help page, its cell in the grid and the number its
// picture names start with.
struct ToolCase
{
    RightWidget::Tool tool;
    const char* helpPage;
    int row;
    int column;
    int picture;
};

// Also used as the full list of tools when a test checks that no button is left checked. The
// picture numbers have gaps and cannot be worked out from the cells, and Quotation sits to the
// right of ChangeView although it is listed first.
const ToolCase kToolCases[] = {
    {RightWidget::DrawWall, "./HelpInfo/墙体构造.htm", 0, 0, 1},
    {RightWidget::FullScreen, "./HelpInfo/全屏显示.htm", 0, 1, 2},
    {RightWidget::ExportPicture, "./HelpInfo/导出图片.htm", 1, 0, 4},
    {RightWidget::ExportModel, "./HelpInfo/导出模型.htm", 1, 1, 5},
    {RightWidget::Quotation, "./HelpInfo/报价清单.htm", 2, 1, 6},
    {RightWidget::ChangeView, "./HelpInfo/切换视角.htm", 2, 0, 9},
};

} // namespace

TEST_F(RightWidgetTest, ToolButtonsHaveTheirCellsPagesAndPictures)
{
    // qobject_cast gives null for another kind of layout, and the assertion below then ends the
    // test before the grid is used.
    auto* grid = qobject_cast<QGridLayout*>(tool(RightWidget::DrawWall)->parentWidget()->layout());
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->horizontalSpacing(), 7);
    EXPECT_EQ(grid->verticalSpacing(), 7);
    for (const ToolCase& c : kToolCases) {
        MyPushButton* button = tool(c.tool);
        ASSERT_NE(button, nullptr) << c.helpPage;
        EXPECT_EQ(button->size(), QSize(60, 53)) << c.helpPage;
        EXPECT_TRUE(button->isFlat() && button->isCheckable()) << c.helpPage;
        EXPECT_FALSE(button->isChecked()) << c.helpPage;
        EXPECT_EQ(button->htmlPage(), QString::fromUtf8(c.helpPage));
        // For a button outside this grid indexOf gives -1 and getItemPosition writes nothing, so r
        // and col stay -1 and the two checks below fail cleanly.
        int index = grid->indexOf(button), r = -1, col = -1, rs = 0, cs = 0;
        grid->getItemPosition(index, &r, &col, &rs, &cs);
        EXPECT_EQ(r, c.row) << c.helpPage;
        EXPECT_EQ(col, c.column) << c.helpPage;
        const QString sheet = button->styleSheet();
        // With picture 4 this asks for 4-1.png, 4-2.png and 4-3.png, each named in the style sheet
        // and present on disk. The paths are relative, so the test has to run in the folder that
        // holds style and HelpInfo.
        for (int state : {1, 2, 3}) {
            const QString picture = QStringLiteral("./style/Corvida/nine-png/modify/%1-%2.png").arg(c.picture).arg(state);
            EXPECT_TRUE(sheet.contains(picture)) << sheet.toStdString();
            // The working folder has the picture.
            EXPECT_TRUE(QFile::exists(picture)) << picture.toStdString();
        }
        // Looks for the selector text alone. Qt matches :open on a push button while its menu is
        // showing.
        EXPECT_TRUE(sheet.contains(QStringLiteral("QPushButton:open"))) << c.helpPage;
        EXPECT_TRUE(QFile::exists(button->htmlPage())) << c.helpPage;
    }
    // The same key that the help page on show at the start names as the shortcut.
    EXPECT_EQ(tool(RightWidget::DrawWall)->shortcut(), QKeySequence(Qt::Key_B));
    EXPECT_FALSE(panel->alwaysShowBox()->isChecked());
    EXPECT_EQ(panel->alwaysShowBox()->text(), QStringLiteral("总是显示"));
}

// Nothing has been clicked or hovered yet, so this is the state the constructor leaves: browser on
// show, table hidden.
TEST_F(RightWidgetTest, StartsOnTheWallDrawingHelpPage)
{
    EXPECT_FALSE(panel->propertyTable()->isVisible());
    ASSERT_NE(panel->helpBrowser(), nullptr);
    EXPECT_TRUE(panel->helpBrowser()->isVisible());
    // The page is recognised by its line about the shortcut B, which belongs to the wall tool.
    EXPECT_TRUE(panel->helpBrowser()->toPlainText().contains(QStringLiteral("快捷键：B")))
        << panel->helpBrowser()->toPlainText().toStdString();
}

TEST_F(RightWidgetTest, CommandButtonsEmitOnceAndStayUnchecked)
{
    // Pairs a tool with a pointer to the signal its click has to emit, so that one loop covers the
    // four commands.
    struct Command
    {
        RightWidget::Tool tool;
        void (RightWidget::*signal)();
    };
    // FullScreen goes with DrawHoleOnWallBtnClicked: the names do not match, but this is the
    // signal the click emits.
    const Command commands[] = {
        {RightWidget::FullScreen, &RightWidget::DrawHoleOnWallBtnClicked},
        {RightWidget::ExportPicture, &RightWidget::ExportTopViewBtnClicked},
        {RightWidget::ExportModel, &RightWidget::Export3dsSceneBtnClicked},
        {RightWidget::Quotation, &RightWidget::ExportPriceBtnClicked},
    };
    for (const Command& c : commands) {
        // Another tool left checked goes off too.
        tool(RightWidget::DrawWall)->setChecked(true);
        // Made after the wall tool is checked and anew for each command, so it counts nothing but
        // the click that follows.
        QSignalSpy spy(panel.get(), c.signal);
        // The buttons are checkable, so a click by itself would leave this one on. The loop below
        // shows that the panel has switched it off again.
        QTest::mouseClick(tool(c.tool), Qt::LeftButton);
        EXPECT_EQ(spy.count(), 1) << int(c.tool);
        for (const ToolCase& t : kToolCases)
            EXPECT_FALSE(tool(t.tool)->isChecked()) << int(c.tool) << " left " << int(t.tool) << " checked";
    }
}

// Direct calls in place of clicks. The exact count matters: a call that both clicked the button
// and emitted the signal itself would give 2.
TEST_F(RightWidgetTest, TheTopBarsRouteThroughTheClickOperationsEmitsTheSameSignals)
{
    QSignalSpy picture(panel.get(), &RightWidget::ExportTopViewBtnClicked);
    QSignalSpy model(panel.get(), &RightWidget::Export3dsSceneBtnClicked);
    QSignalSpy price(panel.get(), &RightWidget::ExportPriceBtnClicked);
    panel->ClickExportTopViewBtn();
    panel->ClickExport3dsSceneBtn();
    panel->ClickExportPriceBtn();
    EXPECT_EQ(picture.count(), 1);
    EXPECT_EQ(model.count(), 1);
    EXPECT_EQ(price.count(), 1);
}

TEST_F(RightWidgetTest, ChangeViewCyclesPlanOrbitWalkThroughWithItsPictures)
{
    // Each expected step builds on the one before, so the start has to be fixed: from 0 three
    // clicks give 1, 2 and 0 again.
    g_sceneMan->setViewMode(0);
    QSignalSpy spy(panel.get(), &RightWidget::ChangeViewBtnClicked);
    // The picture in each step belongs to the mode just entered, not to the one a further click
    // would bring.
    const struct
    {
        int mode;
        const char* picture;
    } steps[] = {{1, "shitu/sanwei"}, {2, "shitu/manyou"}, {0, "shitu/ding"}};
    for (const auto& step : steps) {
        QTest::mouseClick(tool(RightWidget::ChangeView), Qt::LeftButton);
        EXPECT_EQ(g_sceneMan->getViewMode(), step.mode);
        const QString sheet = tool(RightWidget::ChangeView)->styleSheet();
        // The slash in front and the ending behind keep the two searches apart:
        // "/shitu/sanwei.png" does not match inside "/shitu/sanwei-hover.png".
        EXPECT_TRUE(sheet.contains(QStringLiteral("/%1.png").arg(QLatin1String(step.picture)))) << sheet.toStdString();
        EXPECT_TRUE(sheet.contains(QStringLiteral("/%1-hover.png").arg(QLatin1String(step.picture))))
            << sheet.toStdString();
        EXPECT_FALSE(tool(RightWidget::ChangeView)->isChecked());
    }
    EXPECT_EQ(spy.count(), 3);
}

// Unpinned, entering and leaving emit one signal each. Pinned, both are silent, so the counts stay
// at 1, and the side panel flag of the mini map singleton is set.
TEST_F(RightWidgetTest, HoverSignalsOnlyWhileNotPinnedAndThePinMovesTheMiniMap)
{
    CAutoMapRenderSystem* miniMap = CAutoMapRenderSystem::instance();
    ASSERT_NE(miniMap, nullptr);
    QSignalSpy over(panel.get(), &RightWidget::mouseOverRightWidget);
    QSignalSpy out(panel.get(), &RightWidget::mouseOutRightWidget);

    hover(panel.get(), QEvent::HoverEnter);
    hover(panel.get(), QEvent::HoverLeave);
    EXPECT_EQ(over.count(), 1);
    EXPECT_EQ(out.count(), 1);
    EXPECT_FALSE(miniMap->isSidePanelShown());

    panel->setAlwaysShow(true);
    EXPECT_TRUE(panel->isAlwaysShow());
    hover(panel.get(), QEvent::HoverEnter);
    hover(panel.get(), QEvent::HoverLeave);
    EXPECT_EQ(over.count(), 1);
    EXPECT_EQ(out.count(), 1);
    EXPECT_TRUE(miniMap->isSidePanelShown());
    // Also leaves the shared mini map unpinned for later tests. The flag is read after one more
    // hover, which shows that entering an unpinned panel does not set it.
    panel->setAlwaysShow(false);
    hover(panel.get(), QEvent::HoverEnter);
    EXPECT_FALSE(miniMap->isSidePanelShown());
}

TEST_F(RightWidgetTest, HoveringAToolShowsItsHelpPageInANewBrowser)
{
    QSignalSpy spy(tool(RightWidget::Quotation), &MyPushButton::showHtml);
    // Watched rather than compared by address: the new browser may well be allocated where
    // the old one was.
    const QPointer<QTextBrowser> before(panel->helpBrowser());
    ASSERT_FALSE(before.isNull());
    hover(tool(RightWidget::Quotation), QEvent::HoverEnter);
    // Asserted, because the two reads of the first emission below need an entry to be there.
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toString(), QStringLiteral("./HelpInfo/报价清单.htm"));
    EXPECT_TRUE(spy.at(0).at(1).toBool());
    ASSERT_NE(panel->helpBrowser(), nullptr);
    // A QPointer turns null when its object is destroyed. The test runs no event loop in between,
    // so a browser merely queued with deleteLater() would still exist and fail this check.
    EXPECT_TRUE(before.isNull());
    EXPECT_TRUE(panel->helpBrowser()->toPlainText().contains(QStringLiteral("报价清单")));
    EXPECT_TRUE(panel->helpBrowser()->isVisible());
    EXPECT_FALSE(panel->propertyTable()->isVisible());
    // Only one browser is left in the panel.
    EXPECT_EQ(panel->findChildren<QTextBrowser*>().size(), 1);
}

TEST_F(RightWidgetTest, PropertyTableFollowsTheDescriptionOfTheSelectedPiece)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    struct Case
    {
        const char* json;
        QList<QStringList> rows;
    };
    // The last three cases, with no known key, with text that is not JSON and with no file at all,
    // share one result: a single placeholder row with an empty value. In the second case the file
    // gives weight, height and brand, while the table gives brand, weight and height.
    const Case cases[] = {
        // Rows in label order whatever the file's order; unknown keys left out.
        {R"({"price": "1280", "colour": "red", "name": "餐椅"})", {{"名称", "餐椅"}, {"价格", "1280"}}},
        {R"({"weight": "7", "height": "90", "brandname": "Tessaly"})",
         {{"商标名称", "Tessaly"}, {"重量", "7"}, {"高度", "90"}}},
        {R"({"colour": "red"})", {{"暂无相应的json信息", ""}}},
        {"not json", {{"暂无相应的json信息", ""}}},
        {"", {{"暂无相应的json信息", ""}}},
    };
    bool saved = false;
    for (const Case& c : cases) {
        // The folder serves all cases, and an empty text writes no file. Without the removal the
        // last case would find the "not json" file of the case before and never try a missing
        // description.
        QFile::remove(QDir(folder.path()).filePath(QStringLiteral("chair.json")));
        auto piece = pieceWithDescription(folder.path(), QByteArray(c.json));
        panel->DisplayFurnitureInfo(piece.get());
        EXPECT_EQ(g_currentFurniture, piece.get());
        EXPECT_TRUE(panel->propertyTable()->isVisible());
        EXPECT_FALSE(panel->helpBrowser()->isVisible());
        QStandardItemModel* model = panel->propertyTable()->itemModel();
        // A wrong row count ends the test here, before the loop compares rows that are not there.
        ASSERT_EQ(model->rowCount(), c.rows.size()) << c.json;
        EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("属性"));
        EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("值"));
        for (int r = 0; r < c.rows.size(); ++r)
            EXPECT_EQ(row(r), c.rows[r]) << c.json << " row " << r;
        // The picture is only for looking at: the result of save() is not checked, so a failed
        // write does not fail the test.
        if (!saved) {
            // The panel as a person would see it with the first piece's attributes.
            QDir().mkpath(QStringLiteral(TESSALY_BUILD_DIR "/test-images"));
            panel->grab().save(QStringLiteral(TESSALY_BUILD_DIR "/test-images/right-panel-properties.png"));
            saved = true;
        }
        // The piece is destroyed at the end of this pass, so the panel and g_currentFurniture have
        // to let go of it first.
        panel->forgetFurniture(piece.get());
    }

    // No piece: the help page again, the piece on show kept.
    auto piece = pieceWithDescription(folder.path(), QByteArray(R"({"name": "椅"})"));
    panel->DisplayFurnitureInfo(piece.get());
    panel->DisplayFurnitureInfo(nullptr);
    EXPECT_FALSE(panel->propertyTable()->isVisible());
    EXPECT_TRUE(panel->helpBrowser()->isVisible());
    EXPECT_EQ(g_currentFurniture, piece.get());
    // Showing null kept the piece as the current one, so it still has to be forgotten before it is
    // destroyed.
    panel->forgetFurniture(nullptr);
}

TEST_F(RightWidgetTest, AScaleEntryIsTheNewAbsoluteScaleAndBadEntriesAreRefused)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    auto piece = pieceWithDescription(folder.path(), QByteArray(R"({"name": "椅", "price": "9"})"));
    // Expected values are worked out from this copy and not from the previous result, so factors
    // that pile up would be noticed.
    const std::vector<float> original = piece->vertices;
    panel->DisplayFurnitureInfo(piece.get());
    QStringList warnings;
    // Collects each warning as "title|text" instead of opening a box. Locals are destroyed in
    // reverse order, so scope goes before the presenter it points to, and the presenter before the
    // list it refers to.
    WarningPresenterFunction record([&warnings](const QString& title, const QString& text) {
        warnings << title + QLatin1Char('|') + text;
    });
    WarningPresenter::Scope scope(&record);
    QStandardItemModel* model = panel->propertyTable()->itemModel();

    // Compares each value with its original times factor. The piece starts at scale 100, so an
    // entry of 150 means factor 1.5 and turns 20 into 30. The size assertion leaves the lambda
    // only; the test itself goes on.
    auto expectScaled = [&](float factor, float scale, const char* step) {
        ASSERT_EQ(piece->vertices.size(), original.size());
        for (size_t i = 0; i < original.size(); ++i)
            EXPECT_FLOAT_EQ(piece->vertices[i], original[i] * factor) << step << " vertex value " << i;
        EXPECT_FLOAT_EQ(piece->modelScale, scale) << step;
    };

    // Typed into the second row, the price, and next time into the first, the name: both value
    // cells are read as a scale.
    model->setData(model->index(1, 1), QStringLiteral("150"));
    expectScaled(1.5f, 150.0f, "150 on 100");
    // Repeating the entry has to change nothing. Treated as a relative factor it would give 1.5 *
    // 1.5 = 2.25.
    model->setData(model->index(0, 1), QStringLiteral("150"));
    expectScaled(1.5f, 150.0f, "150 again");
    EXPECT_TRUE(warnings.isEmpty());

    // Refused: a leading blank, letters, nothing, zero (would collapse the piece and divide
    // by zero later), digits followed by letters, a number beyond int.
    const char* refused[] = {" 12", "abc", "", "   ", "0", "000", "12abc", "99999999999", "-5", "１２"};
    // A minus sign and full-width digits are refused too, although Unicode counts the latter as
    // digits. The list is cleared on each pass, so the comparison demands exactly one warning per
    // entry.
    for (const char* entry : refused) {
        warnings.clear();
        model->setData(model->index(0, 1), QString::fromUtf8(entry));
        EXPECT_EQ(warnings, QStringList{QStringLiteral("错误|请输入有效的整数缩放值")}) << '"' << entry << '"';
        expectScaled(1.5f, 150.0f, entry);
    }

    // Going from 150 to 75 halves the present values: 10 had become 15 and is now 7.5, which is
    // 0.75 of the original.
    model->setData(model->index(0, 1), QStringLiteral("75"));
    expectScaled(0.75f, 75.0f, "75");
    panel->forgetFurniture(piece.get());
}

TEST_F(RightWidgetTest, AForgottenPieceTakesNoMoreEdits)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    auto shown = pieceWithDescription(folder.path(), QByteArray(R"({"name": "椅"})"));
    auto other = pieceWithDescription(folder.path(), QByteArray(R"({"name": "椅"})"));
    panel->DisplayFurnitureInfo(shown.get());

    // Another piece going changes nothing.
    panel->forgetFurniture(other.get());
    EXPECT_EQ(g_currentFurniture, shown.get());

    panel->forgetFurniture(shown.get());
    EXPECT_EQ(g_currentFurniture, nullptr);
    EXPECT_FALSE(panel->propertyTable()->isVisible());
    // The piece may be destroyed now: an edit in the table reaches nothing.
    shown.reset();
    QStandardItemModel* model = panel->propertyTable()->itemModel();
    // The edit would touch a destroyed piece if the panel still held it. If the row is gone,
    // setData gets an invalid index and just returns false.
    model->setData(model->index(0, 1), QStringLiteral("200"));
    EXPECT_EQ(g_currentFurniture, nullptr);

    // Null forgets whatever is on show (the whole house goes).
    panel->DisplayFurnitureInfo(other.get());
    panel->forgetFurniture(nullptr);
    EXPECT_EQ(g_currentFurniture, nullptr);
}
