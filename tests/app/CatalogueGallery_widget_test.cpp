/*
 * Checks the product gallery from the cutting of items into runs up to real widgets driven with a
 * simulated mouse, and the bytes a dragged product carries. Most widget tests first call
 * makeProducts(), which writes pictures to disk and fills three parallel lists as well as the
 * global g_modelInfoList, and then build pages or a gallery from those lists. Tests that hover,
 * press or page put the gallery into a shown GalleryWindow, which then owns it. Results are read
 * back through the widgets' own accessors, so the row, cell and label structure is part of what is
 * pinned here.
 */
#include "app/AutoDisplayer.h"
#include "app/ChildItem.h"
#include "app/DetailInfoDisplay.h"
#include "app/GalleryDragPayload.h"
#include "app/GalleryItemRuns.h"
#include "app/MyLabel.h"
#include "app/Page.h"
#include "app/PageDivider.h"
#include "app/RowItem.h"
#include "records/ModelInfoList.h"

#include "support/TestPaths.h"
#include "support/TestPictures.h"

#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Builds a record from literal keys. toStdString() gives UTF-8, and a null QString becomes an
// empty string, so its key is still set, with an empty value.
ObjectInfo record(std::initializer_list<std::pair<const char*, QString>> values)
{
    ObjectInfo info;
    for (const auto& [key, value] : values)
        info.setValue(key, value.toStdString());
    return info;
}

// n products with pictures of their own, recorded in the product list under their names.
class Gallery : public ::testing::Test
{
protected:
    // A fatal failure here keeps the test body from running, so no test goes on without a folder
    // for its pictures.
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }
    // The product list is global and outlives the fixture. Clearing it keeps one test's products
    // out of the next.
    void TearDown() override { g_modelInfoList.clear(); }

    // Starts over on each call, and index i means the same product in paths, names and records.
    // Product 3, for example, is p3.jpg, 沙发3, with ID 1003 and price 2002. Call it before building
    // a gallery, since the widgets take these lists as arguments.
    void makeProducts(int n)
    {
        paths.clear();
        names.clear();
        records.clear();
        std::vector<ObjectInfo> recorded;
        for (int i = 0; i < n; ++i) {
            // The hue moves 36 degrees per product, so ten products get ten different colours and
            // an eleventh would repeat the first. At 120 × 90 the picture is larger than a
            // thumbnail and has to be shrunk.
            const QString picture = testpictures::writeTwoTone(folder.filePath(QStringLiteral("p%1.jpg").arg(i)), 120, 90,
                                                               QColor::fromHsv(i * 36 % 360, 160, 230), Qt::white);
            const QString name = QStringLiteral("沙发%1").arg(i);
            // ID and price start from different numbers, so a test can tell the two values apart
            // on the panel. The model path uses %1 twice, and a single arg() call fills both
            // places.
            const ObjectInfo info = record({{"ID", QString::number(1000 + i)},
                                            {"名称", name},
                                            {"分类", QStringLiteral("家具")},
                                            {"文件路径", QStringLiteral("./model/%1/%1.3DS").arg(1000 + i)},
                                            {"图片路径", picture},
                                            {"品牌", QStringLiteral("木语")},
                                            {"价格", QString::number(1999 + i)}});
            paths << picture;
            names << name;
            records << info;
            recorded.push_back(info);
        }
        g_modelInfoList.assign(recorded);
    }

    // Reduces a gallery to the number of cells in each row of each page, so that a whole layout
    // compares in one step: ten items at nine to a page give {{3, 3, 3}, {1}}.
    static std::vector<std::vector<int>> shape(const AutoDisplayer& gallery)
    {
        std::vector<std::vector<int>> pages;
        for (const Page* page : gallery.pages()) {
            std::vector<int> rows;
            for (const RowItem* row : page->rows())
                rows.push_back(row->cells().size());
            pages.push_back(rows);
        }
        return pages;
    }

    // Removed with its pictures when the fixture object goes, which is after each test, because
    // googletest makes a new fixture for each one.
    QTemporaryDir folder;
    QList<QString> paths;
    QList<QString> names;
    QList<ObjectInfo> records;
};

// A window with the gallery beside an empty area the pointer can leave to.
struct GalleryWindow
{
    // Adding the gallery to the layout makes the window its parent, and the window deletes it. The
    // argument must therefore come from new and must not be deleted by the test.
    explicit GalleryWindow(AutoDisplayer* shown)
    {
        auto* layout = new QHBoxLayout(&window);
        gallery = shown;
        layout->addWidget(gallery);
        outside = new QWidget;
        outside->setMinimumSize(120, 200);
        layout->addWidget(outside);
        window.resize(480, 640);
        window.show();
        // Simulated mouse input and isVisible() need a window that is really on screen. This is an
        // EXPECT because googletest's fatal assertions cannot be used in a constructor.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // Indices count from 0 within their parent. With three cells to a row, (0, 1, 0) is product 1
    // * 3 + 0 = 3 of the first page.
    MyLabel* thumbnail(int page, int row, int cell) const
    {
        return gallery->pages().at(page)->rows().at(row)->cells().at(cell)->label();
    }
    // The position is in the target's own coordinates. Moving to one widget also takes the pointer
    // out of the previous one, which the leave checks depend on.
    void hover(QWidget* target) const { QTest::mouseMove(target, target->rect().center()); }

    QWidget window;
    AutoDisplayer* gallery = nullptr;
    QWidget* outside = nullptr;
};

} // namespace

TEST(GalleryRuns, ItemsAreCutIntoRunsWithAShortLastOne)
{
    // An exact multiple must not leave an empty run behind: 9 at 9 is one run. Having no items and
    // having a run length of 0 both have to give no runs.
    const struct
    {
        int count, perRun;
        std::vector<int> lengths;
    } cases[] = {
        {7, 3, {3, 3, 1}}, {10, 9, {9, 1}}, {9, 9, {9}}, {1, 3, {1}}, {0, 3, {}}, {5, 0, {}},
    };
    for (const auto& c : cases) {
        std::vector<int> lengths;
        // Each run must begin where the one before it ended, so no item is skipped or repeated.
        // For 7 at 3 the runs are 0 to 3, 3 to 6 and 6 to 7, with the end not included.
        int next = 0;
        for (const ItemRun& run : itemRuns(c.count, c.perRun)) {
            EXPECT_EQ(run.start, next) << c.count << " at " << c.perRun;
            next = run.end;
            lengths.push_back(run.end - run.start);
        }
        EXPECT_EQ(lengths, c.lengths) << c.count << " at " << c.perRun;
    }
}

TEST_F(Gallery, PagesCutTheirItemsIntoRowsOfThree)
{
    makeProducts(7);
    Page page(nullptr, paths, names, records, 3);
    std::vector<int> rows;
    for (const RowItem* row : page.rows())
        rows.push_back(row->cells().size());
    EXPECT_EQ(rows, (std::vector<int>{3, 3, 1}));
    // The cells keep their products in order, each with its picture shrunk into 80 × 80.
    const ChildItem* last = page.rows().at(2)->cells().at(0);
    EXPECT_EQ(last->productName(), QStringLiteral("沙发6"));
    // The label identifies its product by ID, while the cell around it holds the name.
    EXPECT_EQ(last->label()->productId(), QStringLiteral("1006"));
    EXPECT_EQ(last->label()->size(), QSize(80, 80));
    EXPECT_FALSE(last->label()->pixmap().isNull());

    Page empty(nullptr, {}, {}, {}, 3);
    EXPECT_TRUE(empty.rows().isEmpty());
    RowItem emptyRow(nullptr, {}, {}, {});
    EXPECT_TRUE(emptyRow.cells().isEmpty());
    // A row without cells still holds one layout item, its spacer. The count is asserted because
    // itemAt(0) returns null in an empty layout and the next line dereferences it.
    ASSERT_EQ(emptyRow.layout()->count(), 1);
    EXPECT_NE(emptyRow.layout()->itemAt(0)->spacerItem(), nullptr);

    // A picture that cannot be read leaves an empty thumbnail in a cell built all the same.
    ChildItem unreadable(nullptr, folder.filePath(QStringLiteral("none.jpg")), QStringLiteral("空"), ObjectInfo());
    // Two separate causes: the file does not exist, so there is no pixmap, and the record is
    // empty, so there is no ID.
    EXPECT_TRUE(unreadable.label()->pixmap().isNull());
    EXPECT_TRUE(unreadable.label()->productId().isEmpty());
}

TEST_F(Gallery, TheGalleryMakesPagesOfNineAndShowsTheButtonsOnlyWhenThereAreMore)
{
    // Ten items are one more than a page holds, nine fill it exactly and four leave it part full.
    // Only the first case needs a second page and with it the buttons.
    const struct
    {
        int items;
        std::vector<std::vector<int>> pages;
        bool dividerShown;
    } cases[] = {
        {10, {{3, 3, 3}, {1}}, true},
        {9, {{3, 3, 3}}, false},
        {4, {{3, 1}}, false},
    };
    for (const auto& c : cases) {
        makeProducts(c.items);
        AutoDisplayer built(nullptr, paths, names, records, 9);
        EXPECT_EQ(shape(built), c.pages) << c.items << " items";
        EXPECT_EQ(built.pageStack()->count(), int(c.pages.size()));
        EXPECT_EQ(built.pageStack()->width(), 280);

        // The same items given later through setItems() must end in the same pages as those given
        // to the constructor.
        AutoDisplayer filled;
        filled.setItems(paths, names, records, 9);
        EXPECT_EQ(shape(filled), c.pages) << c.items << " items";
        // The gallery is never shown here, so isVisible() would be false for the divider in each
        // case. isHidden() tells whether the divider itself was hidden.
        EXPECT_EQ(!filled.divider()->isHidden(), c.dividerShown) << c.items << " items";
        EXPECT_EQ(filled.pageStack()->currentIndex(), 0);
    }
    // New items replace the old pages.
    makeProducts(10);
    AutoDisplayer gallery(nullptr, paths, names, records, 9);
    // Two items after ten: both old pages must leave the stack, not just be emptied, which the
    // count of 1 below confirms.
    gallery.setItems(paths.mid(0, 2), names.mid(0, 2), records.mid(0, 2), 9);
    EXPECT_EQ(shape(gallery), (std::vector<std::vector<int>>{{2}}));
    EXPECT_EQ(gallery.pageStack()->count(), 1);
}

TEST_F(Gallery, PagingEnablesOnlyTheButtonsThatLeadSomewhere)
{
    makeProducts(1);
    {
        AutoDisplayer onePage(nullptr, paths, names, records, 9);
        EXPECT_FALSE(onePage.divider()->previousButton()->isEnabled());
        EXPECT_FALSE(onePage.divider()->nextButton()->isEnabled());
    }

    // Seven products at three to a page make pages of 3, 3 and 1, so the valid indices are 0 to 2
    // and page 1 is the one with both buttons enabled.
    makeProducts(7);
    GalleryWindow shown(new AutoDisplayer(nullptr, paths, names, records, 3));
    PageDivider* divider = shown.gallery->divider();
    EXPECT_EQ(divider->previousButton()->size(), QSize(50, 25));
    EXPECT_EQ(divider->nextButton()->size(), QSize(50, 25));
    EXPECT_TRUE(divider->nextButton()->styleSheet().contains(QStringLiteral("style/Corvida/1.png")));
    // The path is relative, so this holds only when the tests run from a working folder that
    // contains style/Corvida.
    EXPECT_TRUE(QFile::exists(QStringLiteral("style/Corvida/1.png")));
    EXPECT_TRUE(QFile::exists(QStringLiteral("style/Corvida/3.png")));
    // The steps run in order on one gallery, and each starts from the page the step before left.
    // The repeated clicks at either end land on a disabled button and must change nothing.
    const struct
    {
        const char* click;  // "" for the start
        int page;
        bool previous, next;
    } steps[] = {
        {"", 0, false, true},     {"next", 1, true, true},      {"next", 2, true, false},
        {"next", 2, true, false}, {"previous", 1, true, true},  {"previous", 0, false, true},
        {"previous", 0, false, true},
    };
    for (const auto& s : steps) {
        // Copied into a std::string so that == compares the text. On the const char* itself it
        // would compare addresses.
        const std::string click = s.click;
        if (click == "next")
            QTest::mouseClick(divider->nextButton(), Qt::LeftButton);
        else if (click == "previous")
            QTest::mouseClick(divider->previousButton(), Qt::LeftButton);
        EXPECT_EQ(shown.gallery->pageStack()->currentIndex(), s.page) << "after " << s.click;
        EXPECT_EQ(divider->previousButton()->isEnabled(), s.previous) << "after " << s.click;
        EXPECT_EQ(divider->nextButton()->isEnabled(), s.next) << "after " << s.click;
    }
}

TEST(GalleryDragPayload, TheTenFieldsOfTheRecordWithTheFloorsPictureAsTheirFile)
{
    const QString picture = QStringLiteral("./model/2001/2001.jpg");
    const QString model = QStringLiteral("./model/2001/2001.3DS");
    // The model path and the picture path differ, so the decoded file field shows which of them
    // was taken. Only the category changes between cases.
    auto product = [&](const QString& category) {
        return record({{"分类", category},
                       {"文件路径", model},
                       {"名称", QStringLiteral("产品")},
                       {"图片路径", picture},
                       {"品牌", QStringLiteral("品牌甲")},
                       {"规格", QStringLiteral("600*600")},
                       {"材质", QStringLiteral("陶瓷")},
                       {"风格", QStringLiteral("现代")},
                       {"颜色", QStringLiteral("米白")},
                       {"价格", QStringLiteral("88")}});
    };
    // The categories 地板, 墙地砖 and 墙纸 carry their picture as the file, the others their model. A
    // trailing space is enough to make 墙纸 an ordinary category.
    const struct
    {
        QString category;
        QString file;
    } cases[] = {
        {QStringLiteral("家具"), model},   {QStringLiteral("门"), model},
        {QStringLiteral("地板"), picture}, {QStringLiteral("墙地砖"), picture},
        {QStringLiteral("墙纸"), picture}, {QStringLiteral("墙纸 "), model},  // exact names only
    };
    for (const auto& c : cases) {
        // Encoding and decoding must return the ten fields in this fixed order: category, file,
        // name, picture, and then the remaining six. The picture is a field of its own even where
        // it also serves as the file.
        const QByteArray bytes = GalleryDragPayload::encode(product(c.category));
        EXPECT_EQ(GalleryDragPayload::decode(bytes),
                  (QStringList{c.category, c.file, QStringLiteral("产品"), picture, QStringLiteral("品牌甲"),
                               QStringLiteral("600*600"), QStringLiteral("陶瓷"), QStringLiteral("现代"),
                               QStringLiteral("米白"), QStringLiteral("88")}))
            << c.category.toStdString();
    }
    // The data stream's own string format: a big-endian byte count, then UTF-16 big-endian.
    const QByteArray bytes = GalleryDragPayload::encode(product(QStringLiteral("门")));
    // 门 is one UTF-16 unit, 95E8, hence a byte count of 2 and six bytes together. The explicit
    // length is needed because the literal begins with zero bytes, where a plain C string would
    // end.
    EXPECT_EQ(bytes.left(6), QByteArray("\x00\x00\x00\x02\x95\xE8", 6));

    // Without a category or a file there is nothing to carry.
    ObjectInfo noCategory = product(QString());
    // The category key exists here with an empty value, and that counts as having no category.
    EXPECT_TRUE(GalleryDragPayload::encode(noCategory).isEmpty());
    ObjectInfo noFile = record({{"分类", QStringLiteral("家具")}, {"名称", QStringLiteral("椅子")}});
    EXPECT_TRUE(GalleryDragPayload::encode(noFile).isEmpty());
    // It has a model path, but for a floor the picture is the file to carry, so the model does not
    // stand in for it.
    ObjectInfo floorWithoutPicture = record({{"分类", QStringLiteral("地板")}, {"文件路径", model}});
    EXPECT_TRUE(GalleryDragPayload::encode(floorWithoutPicture).isEmpty());
    // The count announces two bytes and none follow. Cut-off data has to decode to an empty list.
    EXPECT_TRUE(GalleryDragPayload::decode(QByteArray("\x00\x00\x00\x02", 4)).isEmpty());
}

TEST_F(Gallery, APressWithoutAMoveEndsTheDragAndLeavesASmallThumbnail)
{
    makeProducts(2);
    GalleryWindow shown(new AutoDisplayer(nullptr, paths, names, records, 9));
    MyLabel* thumbnail = shown.thumbnail(0, 0, 1);
    EXPECT_EQ(thumbnail->cursor().shape(), Qt::OpenHandCursor);
    // Press and release hit the same point with no move between them. The thumbnail, 80 × 80 when
    // its cell is built, must end at 25 × 25 and still show its picture.
    QTest::mousePress(thumbnail, Qt::LeftButton, Qt::NoModifier, thumbnail->rect().center());
    QTest::mouseRelease(thumbnail, Qt::LeftButton, Qt::NoModifier, thumbnail->rect().center());
    EXPECT_EQ(thumbnail->size(), QSize(25, 25));
    EXPECT_TRUE(thumbnail->isVisible());
    EXPECT_FALSE(thumbnail->pixmap().isNull());
}

TEST_F(Gallery, HoveringShowsTheProductAndLeavingHidesItWhicheverWayTheGalleryWasMade)
{
    // Both ways of making a gallery must connect the hover handling, so the whole sequence runs
    // once for each. The window deletes its gallery at the end of each pass.
    for (bool withItems : {true, false}) {
        SCOPED_TRACE(withItems ? "first constructor" : "second constructor");
        makeProducts(5);
        AutoDisplayer* gallery = withItems ? new AutoDisplayer(nullptr, paths, names, records, 9) : new AutoDisplayer;
        if (!withItems)
            gallery->setItems(paths, names, records, 9);
        GalleryWindow shown(gallery);
        // Attached before the first hover, so that the counts below cover each time the pointer
        // leaves the gallery.
        QSignalSpy left(gallery, &AutoDisplayer::LeaveTheAutoDisplayer);
        // The box exists from the start and is only hidden, while the panel inside it is made by a
        // hover.
        ASSERT_NE(gallery->detailBox(), nullptr);
        EXPECT_FALSE(gallery->detailBox()->isVisible());

        shown.hover(shown.thumbnail(0, 0, 1));
        ASSERT_NE(gallery->detailPanel(), nullptr);
        EXPECT_TRUE(gallery->detailBox()->isVisible());
        EXPECT_EQ(gallery->detailBox()->title(), QStringLiteral("沙发1"));
        EXPECT_TRUE(gallery->pages()[0]->rows()[0]->cells()[1]->label()->styleSheet().contains(QStringLiteral("#c8e463")));

        // Another product in another row replaces the panel and moves the highlight.
        shown.hover(shown.thumbnail(0, 1, 0));
        EXPECT_EQ(gallery->detailBox()->title(), QStringLiteral("沙发3"));
        ASSERT_NE(gallery->detailPanel(), nullptr);
        // The count is taken right after the move, without waiting, so the old panel must already
        // be gone from the gallery by then.
        EXPECT_EQ(gallery->findChildren<DetailInfoDisplay*>().size(), 1);
        QStringList values;
        for (QLabel* label : gallery->detailPanel()->valueLabels())
            values << label->text();
        // 1003 is the ID of product 3 and 2002 its price, 1999 + 3. Finding both shows that the
        // panel holds this product's record and not that of the one hovered before.
        EXPECT_TRUE(values.contains(QStringLiteral("1003")) && values.contains(QStringLiteral("2002")))
            << values.join(QLatin1Char(',')).toStdString();
        EXPECT_TRUE(gallery->pages()[0]->rows()[0]->cells()[1]->label()->styleSheet().isEmpty());
        EXPECT_FALSE(gallery->pages()[0]->rows()[1]->cells()[0]->label()->styleSheet().isEmpty());
        // The panel shows once the event loop has placed it in the box.
        EXPECT_TRUE(QTest::qWaitFor([&] { return gallery->detailPanel()->isVisible(); }, 30000));
        // The panel's centre is mapped into the gallery's coordinates so that it can be compared
        // with the box's geometry.
        EXPECT_TRUE(gallery->detailBox()->geometry().contains(
            gallery->detailPanel()->mapTo(gallery, gallery->detailPanel()->rect().center())));
        // Both passes would write the same file, so only one saves it. The folder is made first
        // because save() does not create it.
        if (withItems) {
            QDir().mkpath(testpaths::buildDir() + QStringLiteral("/test-images"));
            EXPECT_TRUE(shown.window.grab().save(testpaths::buildDir() + QStringLiteral("/test-images/gallery-detail.png")));
        }

        // Leaving the gallery hides the box and drops the panel; the highlight stays.
        shown.hover(shown.outside);
        // One signal so far: going from thumbnail to thumbnail inside the gallery did not count as
        // leaving it.
        EXPECT_EQ(left.count(), 1);
        EXPECT_FALSE(gallery->detailBox()->isVisible());
        EXPECT_EQ(gallery->detailPanel(), nullptr);
        EXPECT_TRUE(gallery->findChildren<DetailInfoDisplay*>().isEmpty());
        EXPECT_FALSE(gallery->pages()[0]->rows()[1]->cells()[0]->label()->styleSheet().isEmpty());

        // In and out again without a hovered product: told every time.
        shown.hover(gallery->divider());
        shown.hover(shown.outside);
        EXPECT_EQ(left.count(), 2);
    }
}

TEST_F(Gallery, AProductThatIsNotRecordedShowsNothingNew)
{
    makeProducts(3);
    GalleryWindow shown(new AutoDisplayer(nullptr, paths, names, records, 9));
    shown.hover(shown.thumbnail(0, 0, 0));
    // Kept to compare the object itself: an unknown name must leave this very panel in place, not
    // build another with the same content.
    DetailInfoDisplay* first = shown.gallery->detailPanel();
    ASSERT_NE(first, nullptr);
    shown.gallery->clickPageImageLabel(QStringLiteral("不在清单里的产品"), true, QString());
    EXPECT_EQ(shown.gallery->detailPanel(), first);
    EXPECT_EQ(shown.gallery->detailBox()->title(), QStringLiteral("沙发0"));
    // Only a hover shows details.
    shown.gallery->clickPageImageLabel(QStringLiteral("沙发2"), false, QString());
    // 沙发2 is a recorded product, so the false argument alone accounts for the unchanged title.
    EXPECT_EQ(shown.gallery->detailBox()->title(), QStringLiteral("沙发0"));
}

TEST_F(Gallery, TheDetailPanelShowsThePictureAndOneRowPerOtherKey)
{
    const QString picture = testpictures::writePlain(folder.filePath(QStringLiteral("d.jpg")), 60, 40, Qt::darkGreen);
    {
        // The picture gets a row whose key label is null, and the file path gets no row, so two
        // keys make one row.
        DetailInfoDisplay onlyPaths(nullptr, record({{"图片路径", picture}, {"文件路径", QStringLiteral("a.3DS")}}));
        ASSERT_EQ(onlyPaths.keyLabels().size(), 1);
        EXPECT_EQ(onlyPaths.keyLabels()[0], nullptr);
        ASSERT_EQ(onlyPaths.valueLabels().size(), 1);
        EXPECT_EQ(onlyPaths.valueLabels()[0]->size(), QSize(180, 160));
        EXPECT_FALSE(onlyPaths.valueLabels()[0]->pixmap().isNull());
    }
    DetailInfoDisplay full(nullptr, record({{"名称", QStringLiteral("书架")},
                                            {"品牌", QStringLiteral("木语")},
                                            {"文件路径", QStringLiteral("a.3DS")},
                                            {"图片路径", folder.filePath(QStringLiteral("missing.jpg"))}}));
    // Only text rows are collected. 名 and 品 both start with byte E5 in UTF-8 and differ in the
    // second, 90 against 93, so 名称 comes first.
    QStringList shownKeys;
    // keyLabels() and valueLabels() run in parallel, and a null key marks the picture row. That
    // row exists even when the picture cannot be read.
    for (int i = 0; i < full.keyLabels().size(); ++i) {
        if (QLabel* key = full.keyLabels()[i]) {
            shownKeys << key->text() + QLatin1Char('=') + full.valueLabels()[i]->text();
            EXPECT_TRUE(full.valueLabels()[i]->wordWrap());
        } else {
            EXPECT_TRUE(full.valueLabels()[i]->pixmap().isNull());  // an unreadable picture
        }
    }
    // Keys in byte order, the file path left out.
    EXPECT_EQ(shownKeys, (QStringList{QStringLiteral("名称=书架"), QStringLiteral("品牌=木语")}));

    // An empty panel filled twice keeps the rows of both fillings.
    DetailInfoDisplay empty(nullptr);
    empty.setInfo(record({{"品牌", QStringLiteral("甲")}}));
    empty.setInfo(record({{"品牌", QStringLiteral("乙")}, {"图片路径", picture}}));
    // One row from the first filling and two from the second, with the earlier row staying at
    // index 0.
    ASSERT_EQ(empty.valueLabels().size(), 3);
    EXPECT_EQ(empty.valueLabels()[0]->text(), QStringLiteral("甲"));
    // Rows added through setInfo() do not wrap their text, unlike those made by the constructor
    // that takes a record.
    EXPECT_FALSE(empty.valueLabels()[0]->wordWrap());
}
