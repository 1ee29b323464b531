// The catalogue panel showing the local catalogue service's page in a real web engine.
#include "app/LeftFrame.h"

#include "CatalogueService.h"
#include "app/WebEngineSetup.h"
#include "app/WebPage.h"
#include "app/WebView.h"
#include "platform/RecordingPrompter.h"
#include "platform/UrlOpener.h"

#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <memory>

namespace {

// The navigation decision as the engine asks it.
class ProbePage : public WebPage
{
public:
    using WebPage::acceptNavigationRequest;
};

// SetUp points the environment at a running service before a panel exists. Tests create the panel
// themselves, because one of them needs the service gone first.
class LeftFrameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        prepareWebEngine();
        service = std::make_unique<CatalogueService>(QStringLiteral(TESSALY_WORK_DIR "/catalogue"));
        // Port 0 asks for a free port, so runs do not collide. The address is read only after
        // listening, when the port is known.
        ASSERT_NE(service->listen(0), 0);
        qputenv("TESSALY_CATALOGUE_SITE_URL", service->baseUrl().toUtf8());
        qputenv("TESSALY_CATALOGUE_NEWS_HOST", "news.example");
        qputenv("TESSALY_CATALOGUE_PRODUCT_HOST", "product.example");
    }
    void TearDown() override
    {
        // The panel goes before the service its page talks to. Resetting does nothing in a test
        // that never made a panel.
        frame.reset();
        service.reset();
        qunsetenv("TESSALY_CATALOGUE_SITE_URL");
        qunsetenv("TESSALY_CATALOGUE_NEWS_HOST");
        qunsetenv("TESSALY_CATALOGUE_PRODUCT_HOST");
    }

    // The panel shown with its page loaded.
    void showLoaded()
    {
        frame = std::make_unique<LeftFrame>();
        // The spy is connected before the panel is shown, so an early finish is counted. The count
        // is looked at first because wait() answers only to a signal still to come.
        QSignalSpy loaded(frame->webPage(), &QWebEnginePage::loadFinished);
        frame->show();
        ASSERT_TRUE(loaded.count() > 0 || loaded.wait(60000)) << "the catalogue page did not load";
        ASSERT_TRUE(loaded.last().at(0).toBool()) << "the catalogue page failed to load";
    }

    // Turns the engine's asynchronous answer into a return value by running the event loop until
    // the callback sets the flag. The flag is separate because a script may rightly answer with
    // nothing, which looks like the initial result.
    QVariant runScript(const QString& script)
    {
        QVariant result;
        bool done = false;
        frame->webPage()->runJavaScript(script, [&](const QVariant& v) {
            result = v;
            done = true;
        });
        EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, 60000)) << "the script gave no answer";
        return result;
    }

    std::unique_ptr<CatalogueService> service;
    std::unique_ptr<LeftFrame> frame;
};

} // namespace

TEST(LeftFrameSize, TheMinimumHeightFollowsTheDesktop)
{
    // The step lies between 800 and 801: 800 still gets the minimum of 600, one more gets 860. The
    // width is 385 on both sides, and a height of 0 falls on the small side.
    EXPECT_EQ(LeftFrame::minimumSizeFor(800), QSize(385, 600));
    EXPECT_EQ(LeftFrame::minimumSizeFor(801), QSize(385, 860));
    EXPECT_EQ(LeftFrame::minimumSizeFor(0), QSize(385, 600));
}

TEST_F(LeftFrameTest, ShowsTheServicesCataloguePageWithDraggableProducts)
{
    showLoaded();
    EXPECT_EQ(frame->webView()->url(), QUrl(service->baseUrl() + QStringLiteral("/tessaly/")));
    EXPECT_EQ(frame->webPage()->title(), QStringLiteral("Tessaly 产品库"));
    // Every product and template of the sample catalogue is a drag source of its number.
    const QString numbers = runScript(QStringLiteral(
        "Array.from(document.querySelectorAll('.item[draggable=true]')).map(e => e.dataset.number).join(',')"))
                                .toString();
    // The numbers arrive as one comma-joined string, so these checks depend neither on the order
    // of the cards nor on how many there are.
    EXPECT_TRUE(numbers.contains(QStringLiteral("2000001"))) << numbers.toStdString();
    EXPECT_TRUE(numbers.contains(QStringLiteral("2200001"))) << numbers.toStdString();
    EXPECT_EQ(frame->webView()->size(), QSize(385, 880));

    // Painted: a picture of the panel with the page on it, not one colour (the web engine
    // paints in its own time: waited for, the last picture kept).
    QImage shot;
    // Takes a new picture on each call and counts the distinct colours of every seventh pixel in
    // both directions. A picture of 385 by 880 gives 55 x 126 = 6930 samples, which keeps the
    // repeated polling cheap.
    const auto colourCount = [&] {
        shot = frame->grab().toImage();
        QSet<QRgb> colours;
        for (int y = 0; y < shot.height(); y += 7)
            for (int x = 0; x < shot.width(); x += 7)
                colours.insert(shot.pixel(x, y));
        return colours.size();
    };
    const bool painted = QTest::qWaitFor([&] { return colourCount() > 20; }, 60000);
    // Saved before the result is judged, so a page that did not paint leaves its picture too.
    QDir().mkpath(QStringLiteral(TESSALY_BUILD_DIR "/test-images"));
    shot.save(QStringLiteral(TESSALY_BUILD_DIR "/test-images/catalogue-panel.png"));
    EXPECT_TRUE(painted) << "the page did not paint";
}

TEST_F(LeftFrameTest, APanelInAShortViewShowsTheCatalogueDownToItsLastTemplate)
{
    showLoaded();
    // The usual height is measured rather than written down; asking for 200 more than it must
    // change nothing.
    const int usual = frame->height();
    // With room, the panel keeps its usual height, and the page is as tall as the panel shows
    // (not taller, or its end would be left to the panel's own scroll bar).
    frame->fitHeight(usual + 200);
    EXPECT_EQ(frame->height(), usual);
    // Lets pending layout and resize events arrive before the web view is measured.
    QCoreApplication::processEvents();
    EXPECT_EQ(frame->webView()->height(), frame->scrollArea()->viewport()->height());

    // In a short view the panel is no taller than the view.
    frame->fitHeight(420);
    EXPECT_EQ(frame->height(), 420);
    QCoreApplication::processEvents();
    const int shown = frame->scrollArea()->viewport()->height();
    EXPECT_EQ(frame->webView()->height(), shown);
    EXPECT_GT(frame->webView()->height(), 0);
    const int pageHeight = frame->webView()->height();
    // The page learns its new height after the widget has it, since the engine lays out the page
    // in its own time. The test polls the page's own figure, because scrolling before then would
    // measure the card against the old height.
    EXPECT_TRUE(QTest::qWaitFor([&] { return runScript(QStringLiteral("window.innerHeight")).toInt() == pageHeight; },
                                60000))
        << "the page kept its old height";
    // Scrolled to its end, the page shows its last card, a house template, whole.
    const QVariantList last = runScript(QStringLiteral(
        "window.scrollTo(0, document.documentElement.scrollHeight);"
        "const items = document.querySelectorAll('.item[draggable=true]');"
        "const item = items[items.length - 1];"
        "[item.dataset.number, item.getBoundingClientRect().top, item.getBoundingClientRect().bottom]"))
                                  .toList();
    // The script answers with the number, top and bottom of the last card; the three reads below
    // need all of them.
    ASSERT_EQ(last.size(), 3);
    // Length tells the kinds apart here: a product number such as 2000001 has seven characters, a
    // house template's at most six.
    EXPECT_LE(last[0].toString().size(), 6) << "not a house template: " << last[0].toString().toStdString();
    // Both edges are measured from the top of the visible area, so a top of at least 0 and a
    // bottom within the page height together mean that no part is cut off.
    EXPECT_GE(last[1].toDouble(), 0.0);
    EXPECT_LE(last[2].toDouble(), double(pageHeight));

    // Room again: the usual height again.
    frame->fitHeight(usual + 200);
    EXPECT_EQ(frame->height(), usual);
    QCoreApplication::processEvents();
    EXPECT_EQ(frame->webView()->height(), frame->scrollArea()->viewport()->height());
}

TEST_F(LeftFrameTest, OutsideLinksFromSubFramesGoToTheBrowserAndTheRestStayInThePage)
{
    RecordingUrlOpener browser;
    // Declared after the recorder, so the scope ends while the recorder still exists.
    UrlOpener::Scope useBrowser(&browser);
    // The page is asked directly, without a panel or a load, so the answer depends only on the
    // three arguments and the host names in the environment.
    ProbePage page;
    using Nav = QWebEnginePage::NavigationType;
    const struct
    {
        const char* url;
        Nav type;
        bool mainFrame;
        bool toBrowser;
    } cases[] = {
        {"http://news.example/a.html", Nav::NavigationTypeLinkClicked, false, true},
        {"http://www.product.example/p?id=1", Nav::NavigationTypeLinkClicked, false, true},
        {"http://news.example/a.html", Nav::NavigationTypeLinkClicked, true, false},
        {"http://news.example/a.html", Nav::NavigationTypeTyped, false, false},
        {"http://elsewhere.example/", Nav::NavigationTypeLinkClicked, false, false},
        {"file:///tmp/news.example.html", Nav::NavigationTypeLinkClicked, false, false},
        {"http:///a.html", Nav::NavigationTypeLinkClicked, false, false},
    };
    for (const auto& c : cases) {
        // Cleared for each row, so the count below is 0 or 1 for this address alone.
        browser.opened.clear();
        const QUrl url(QString::fromLatin1(c.url));
        const bool accepted = page.acceptNavigationRequest(url, c.type, c.mainFrame);
        EXPECT_EQ(int(browser.opened.size()), c.toBrowser ? 1 : 0) << c.url;
        EXPECT_EQ(accepted, !c.toBrowser) << c.url << ": the page navigates unless the browser took it";
    }

    // A desktop without a browser: the page stays and the person is told which page did not open.
    RecordingPrompter prompter;
    PrompterScope usePrompter(&prompter);
    // The opener now reports failure. The navigation must still be refused, or the outside page
    // would load inside the panel after all.
    browser.result = false;
    EXPECT_FALSE(page.acceptNavigationRequest(QUrl(QStringLiteral("http://news.example/a.html")),
                                              QWebEnginePage::NavigationTypeLinkClicked, false));
    ASSERT_EQ(prompter.boxes.size(), 1);
    EXPECT_EQ(prompter.boxes[0].title, QStringLiteral("无法打开网页"));
    EXPECT_TRUE(prompter.boxes[0].text.contains(QStringLiteral("http://news.example/a.html")))
        << prompter.boxes[0].text.toStdString();
}

TEST_F(LeftFrameTest, TheWheelScrollsThePanelByFiveAndTheViewTakesNoDrop)
{
    showLoaded();
    QScrollBar* bar = frame->scrollArea()->verticalScrollBar();
    // A short range set by hand makes the steps exact whatever the page's size: 0, 5, 10, then 12
    // instead of 15, and back up to 7.
    bar->setRange(0, 12);
    bar->setValue(0);
    // A delta of 120 is one notch of an ordinary wheel, and negative turns it towards the user.
    // The event is delivered at once, so the bar can be read straight afterwards.
    const auto wheel = [this](int delta) {
        QWheelEvent event(QPointF(100, 100), frame->mapToGlobal(QPointF(100, 100)), QPoint(), QPoint(0, delta),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(frame.get(), &event);
    };
    wheel(-120);
    wheel(-120);
    EXPECT_EQ(bar->value(), 10);
    wheel(-120);
    EXPECT_EQ(bar->value(), 12) << "never past the maximum";
    wheel(120);
    EXPECT_EQ(bar->value(), 7);

    QMimeData mime;
    mime.setText(QStringLiteral("2000001"));
    QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    // Accepted beforehand, so that false afterwards shows a refusal; an event nobody touched would
    // still read true.
    enter.setAccepted(true);
    QApplication::sendEvent(frame->webView(), &enter);
    EXPECT_FALSE(enter.isAccepted()) << "the catalogue page takes no drop";
}

TEST_F(LeftFrameTest, AnUnreachableCatalogueShowsAChineseMessageWithARetryLink)
{
    // A port that was just free: nothing answers there.
    const QString address = service->baseUrl();
    // The address was copied while the service lived; destroying the service frees the port.
    service.reset();
    qputenv("TESSALY_CATALOGUE_SITE_URL", address.toUtf8());

    frame = std::make_unique<LeftFrame>();
    // The latest signal decides here, not the first: the loop below goes on past a false and ends
    // on a true. It makes at most 600 waits of 100 ms, one minute.
    QSignalSpy loaded(frame->webPage(), &QWebEnginePage::loadFinished);
    frame->show();
    // The failed load, then the message page in its place.
    for (int i = 0; i < 600 && !(loaded.count() > 0 && loaded.last().at(0).toBool()); ++i)
        loaded.wait(100);
    ASSERT_TRUE(loaded.count() > 0 && loaded.last().at(0).toBool()) << "no page was shown";

    const QString text = runScript(QStringLiteral("document.body.innerText")).toString();
    EXPECT_TRUE(text.contains(QStringLiteral("无法连接产品目录服务"))) << text.toStdString();
    EXPECT_TRUE(text.contains(address)) << text.toStdString();
    // The link must lead to the catalogue page itself, not reload the message page it stands on.
    EXPECT_EQ(runScript(QStringLiteral("document.getElementById('retry').href")).toString(),
              address + QStringLiteral("/tessaly/"));
    // Gives the engine time to paint; the picture is for people to look at and is not checked.
    QTest::qWait(300);
    QDir().mkpath(QStringLiteral(TESSALY_BUILD_DIR "/test-images"));
    frame->grab().save(QStringLiteral(TESSALY_BUILD_DIR "/test-images/catalogue-panel-unreachable.png"));

    // Retrying once the service is back shows the catalogue itself.
    service = std::make_unique<CatalogueService>(QStringLiteral(TESSALY_WORK_DIR "/catalogue"));
    // The same port as before, because the retry link holds the old address.
    ASSERT_NE(service->listen(QUrl(address).port()), 0);
    loaded.clear();
    // The click has no value of its own, so the script ends in true to give a plain answer.
    runScript(QStringLiteral("document.getElementById('retry').click(); true"));
    // The click only starts the load. The title is polled because it tells the catalogue from the
    // message page, which a successful load alone would not.
    for (int i = 0; i < 600 && frame->webPage()->title() != QStringLiteral("Tessaly 产品库"); ++i)
        QTest::qWait(100);
    EXPECT_EQ(frame->webPage()->title(), QStringLiteral("Tessaly 产品库"));
}
