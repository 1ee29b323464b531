/*
 * Checks a frame widget that turns source text into coloured HTML, shows it in a viewer window,
 * keeps a description document and paints a rounded panel. The conversion is compared as exact
 * markup, and the viewer test then shows that the same markup reads back as the original text.
 * File cases use temporary folders, with both a readable and a missing path. The painting test
 * samples single pixels, so its coordinates depend on the frame size it sets.
 */
#include "app/ArthurFrame.h"

#include "support/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTextDocument>
#include <gtest/gtest.h>

namespace {

// A frame with something of its own inside the panel.
class DemoFrame : public ArthurFrame
{
public:
    using ArthurFrame::ArthurFrame;

protected:
    // Fills an ellipse with radii 60 and 40 around the centre. At 360 by 260 it covers about x 119
    // to 239 and y 89 to 169, clear of the pixels the painting test samples.
    void paintContents(QPainter* painter) override
    {
        painter->setBrush(QColor(200, 40, 40));
        painter->setPen(Qt::NoPen);
        painter->drawEllipse(rect().center(), 60, 40);
    }
};

} // namespace

TEST(ArthurFrame, SourceTextBecomesColouredHtml)
{
    // The replacements run one over another's output, so their order is part of the expected
    // result. If the angle brackets were escaped before the ampersands, the ampersand of each
    // bracket entity would be escaped a second time.
    const struct
    {
        const char* what;
        const char* source;
        const char* html;  // between <html><pre> and </pre></html>
    } cases[] = {
        {"#ifdef is wrapped, then its #if again inside", "#ifdef X\n",
         "<font color=navy><font color=navy>#if</font>def</font> X\n"},
        {"ampersands first, then angle brackets", "a<b && c>d", "a&lt;b &amp;&amp; c&gt;d"},
        {"digits in runs of at most two", "x = 123;", "x = <font color=navy>12</font><font color=navy>3</font>;"},
        {"a line comment up to its line feed", "a; // note\nb;", "a; <font color=red>// note</font>\nb;"},
        {"a comment sees the tags of the digits", "// 12\n",
         "<font color=red>// <font color=navy>12</font></font>\n"},
        {"quoted runs, shortest first", "s = \"a\" + \"b\";",
         "s = <font color=green>\"a\"</font> + <font color=green>\"b\"</font>;"},
        {"keywords, and int after a parenthesis in bold", "for (int i",
         "<font color=olive>for </font>(<font color=olive><b>int </b></font>i"},
        {"keywords inside words too", "renew this",
         "re<font color=olive>new</font> <font color=olive>this</font>"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ArthurFrame::sourceToHtml(QString::fromUtf8(c.source)),
                  QStringLiteral("<html><pre>") + QString::fromUtf8(c.html) + QStringLiteral("</pre></html>"))
            << c.what;
    }
}

TEST(ArthurFrame, TurningTheDescriptionOnTwiceTellsOnce)
{
    ArthurFrame frame;
    QSignalSpy changed(&frame, &ArthurFrame::descriptionEnabledChanged);
    // The frame starts with the description off: the first call is a change and emits, the second
    // finds the same value and stays silent.
    frame.setDescriptionEnabled(true);
    frame.setDescriptionEnabled(true);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_TRUE(changed.at(0).at(0).toBool());
    frame.setDescriptionEnabled(false);
    ASSERT_EQ(changed.count(), 2);
    EXPECT_FALSE(changed.at(1).at(0).toBool());
    EXPECT_FALSE(frame.descriptionEnabled());
}

TEST(ArthurFrame, TheSourceViewerShowsTheFileOrSaysWhyNot)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // Mixes angle brackets, ampersands, digits, a keyword, a comment and Chinese text, so a slip
    // in escaping or in UTF-8 reading changes what the viewer shows.
    const QString source = QStringLiteral("#include <cstdio>\nint main() { return 1 < 2 && 3 > 2; } // 示例\n");
    const QString path = folder.filePath(QStringLiteral("demo.cpp"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(source.toUtf8());
    }
    // Never created, so opening it fails.
    const QString missing = folder.filePath(QStringLiteral("missing.cpp"));
    const struct
    {
        const char* what;
        QString path;
        QString shown;
    } cases[] = {
        {"no source path", QString(), QStringLiteral("No source for widget: 'demoFrame'")},
        {"an unreadable file", missing, QStringLiteral("Could not open file: '%1'").arg(missing)},
        {"a readable file", path, source},
    };
    for (const auto& c : cases) {
        ArthurFrame frame;
        frame.setObjectName(QStringLiteral("demoFrame"));
        frame.setSourcePath(c.path);
        frame.showSource();
        // The viewer is a child of the frame although it is a window of its own, which is why it
        // can be found here.
        QList<QTextBrowser*> viewers = frame.findChildren<QTextBrowser*>();
        ASSERT_EQ(viewers.size(), 1) << c.what;
        QTextBrowser* viewer = viewers.front();
        // The colouring changes the look, never the text.
        EXPECT_EQ(viewer->toPlainText().trimmed(), c.shown.trimmed()) << c.what;
        // The title drops the first five characters of the path: "abcdefgh" would give "Source:
        // fgh". For the empty path nothing remains after the prefix.
        EXPECT_EQ(viewer->windowTitle(), QStringLiteral("Source: ") + c.path.mid(5)) << c.what;
        EXPECT_TRUE(viewer->isWindow()) << c.what;
        EXPECT_EQ(viewer->size(), QSize(600, 600)) << c.what;
        EXPECT_EQ(viewer->lineWrapMode(), QTextEdit::NoWrap) << c.what;
        // A second request while the viewer is open does nothing.
        frame.showSource();
        EXPECT_EQ(frame.findChildren<QTextBrowser*>().size(), 1) << c.what;
        // Closing deletes it.
        QPointer<QTextBrowser> watched(viewer);
        viewer->close();
        // Deferred deletions wait for an event loop, and none runs here. Sending them by hand lets
        // the viewer go, and the QPointer then turns null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(watched.isNull()) << c.what;
    }
}

TEST(ArthurFrame, TheDescriptionComesFromAFileOrSaysItCouldNot)
{
    ArthurFrame frame;
    frame.readDescriptionFile(QStringLiteral("no/such/description.html"));
    // A failed read still leaves a document, with the error as its text.
    ASSERT_NE(frame.descriptionDocument(), nullptr);
    EXPECT_EQ(frame.descriptionDocument()->toPlainText(),
              QStringLiteral("Unable to load resource file: 'no/such/description.html'"));

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("about.html"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("<h1>柔和阴影</h1><p>拖动滑块。</p>").toUtf8());
    }
    // Kept only for comparison and not dereferenced later, as the second read may have deleted it.
    QTextDocument* before = frame.descriptionDocument();
    frame.readDescriptionFile(path);
    EXPECT_NE(frame.descriptionDocument(), before);
    // The heading and the paragraph are two text blocks, joined by a line feed in plain text.
    EXPECT_EQ(frame.descriptionDocument()->toPlainText(), QStringLiteral("柔和阴影\n拖动滑块。"));
}

TEST(ArthurFrame, ThePanelIsRoundedTiledAndCarriesTheDescriptionBox)
{
    // Painting directly and painting through an image must meet the same expectations.
    for (bool throughImage : {false, true}) {
        DemoFrame frame;
        frame.resize(360, 260);
        frame.setPreferImage(throughImage);
        frame.setDescriptionHtml(QStringLiteral(
            "<h2>演示</h2><p>这是一段说明文字，较长的说明在底部渐渐淡出。</p>"
            "<p>第二段。</p><p>第三段。</p><p>第四段。</p><p>第五段。</p><p>第六段。</p><p>第七段。</p>"));
        frame.setDescriptionEnabled(true);
        frame.show();
        // The first sample, at x 1 and y 130, lies halfway down the 260-pixel height, far from the
        // rounded corners.
        const QImage picture = frame.grab().toImage().convertToFormat(QImage::Format_RGB32);
        // The outline in grey along the left edge, the checker inside the panel.
        EXPECT_EQ(QColor(picture.pixel(1, 130)).red(), 180) << throughImage;
        // Either checker colour will do, so the test does not depend on where the pattern starts.
        const QColor tile(picture.pixel(20, 20));
        EXPECT_TRUE(tile == QColor(230, 230, 230) || tile == QColor(Qt::white)) << throughImage;
        // The description box: near-white over the checker and the contents.
        const QColor box(picture.pixel(60, 200));
        // The limit lies above the 230 of the darker tile, so that tile left bare would fail,
        // while a slightly translucent box passes.
        EXPECT_GE(box.red(), 245) << throughImage;
        EXPECT_GE(box.green(), 245) << throughImage;
        EXPECT_TRUE(picture.save(testpaths::testImage(throughImage ? "arthur-frame-image.png" : "arthur-frame.png")));
    }
}
