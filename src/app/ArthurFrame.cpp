/*
 * Paints a rounded, checkered panel in layers: tile, subclass contents, description, then outline,
 * with later layers covering earlier ones. Drawing goes straight to the widget or through one
 * image shared by the frames that prefer it. The description is kept as a document that the
 * overlay lays out to suit the frame's width. Separately, source text becomes coloured HTML
 * through a chain of replacements whose order matters, and is shown in a child window.
 */
#include "app/ArthurFrame.h"

#include "platform/TextDecoding.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QImage>
#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTextBrowser>
#include <QTextCodec>
#include <QTextDocument>

#include <algorithm>

namespace
{

// Every frame that paints through an image shares this one; it follows the size of the last
// frame that used it.
QImage& sharedImage()
{
    static QImage image;
    return image;
}

QPixmap checkerTile()
{
    // Two grey 64-pixel squares on one diagonal of a white 128-pixel tile make a seamless
    // checkerboard when repeated.
    QPixmap tile(128, 128);
    tile.fill(Qt::white);
    QPainter painter(&tile);
    const QColor grey(230, 230, 230);
    painter.fillRect(0, 0, 64, 64, grey);
    painter.fillRect(64, 64, 64, 64, grey);
    return tile;
}


QString wrapEvery(QString text, const QString& word, const QString& open, const QString& close)
{
    // QString::replace does not search the text it has just inserted, so a word kept inside its
    // own tags is not wrapped again within one call.
    return text.replace(word, open + word + close);
}

} // namespace

ArthurFrame::ArthurFrame(QWidget* parent) : QWidget(parent), m_tile(checkerTile()) {}

void ArthurFrame::paintContents(QPainter*) {}

void ArthurFrame::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
}

void ArthurFrame::paintEvent(QPaintEvent* event)
{
    QPainter painter;
    QImage& image = sharedImage();
    if (m_preferImage) {
        // The image has no alpha and may still hold another frame's pixels of the same size. The
        // corners outside the rounded outline are therefore filled with the window colour first,
        // as nothing drawn later covers them.
        if (image.size() != size())
            image = QImage(size(), QImage::Format_RGB32);
        painter.begin(&image);
        const QBrush window = palette().window();
        const int w = width(), h = height();
        painter.fillRect(0, 0, 10, 10, window);
        painter.fillRect(w - 10, 0, 10, 10, window);
        painter.fillRect(0, h - 10, 10, 10, window);
        painter.fillRect(w - 10, h - 10, 10, 10, window);
    } else {
        painter.begin(this);
    }
    painter.setClipRect(event->rect());
    painter.setRenderHint(QPainter::Antialiasing);

    const QRect r = rect();
    const qreal left = r.x() + 1, top = r.y() + 1, right = r.right(), bottom = r.bottom();
    QPainterPath outline;
    // Each arc lies in a 16-pixel box, giving a radius of 8, and arcTo adds the straight edge
    // leading to it. At width 200, right is 199, so the first arc starts at x = 191 and ends at x
    // = 199.
    outline.moveTo(right - 16, top);
    outline.arcTo(right - 16, top, 16, 16, 90, -90);
    outline.arcTo(right - 16, bottom - 16, 16, 16, 0, -90);
    outline.arcTo(left, bottom - 16, 16, 16, 270, -90);
    outline.arcTo(left, top, 16, 16, 180, -90);
    outline.closeSubpath();

    painter.save();
    painter.setClipPath(outline, Qt::IntersectClip);
    painter.drawTiledPixmap(r, m_tile);
    paintContents(&painter);
    // Dropping the clip here lets the 2-pixel outline be drawn at full width later; inside the
    // clip, its outer half would be cut off.
    painter.restore();

    painter.save();
    if (m_showDescription)
        paintDescriptionOverlay(&painter);
    painter.restore();

    painter.setPen(QPen(QColor(180, 180, 180), 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(outline);

    if (m_preferImage) {
        // The painter must leave the image before it can begin on the widget. Just the exposed
        // rectangle is copied, which matches the clip the image was painted with.
        painter.end();
        painter.begin(this);
        painter.drawImage(event->rect(), image, event->rect());
    }
}

void ArthurFrame::setDescriptionEnabled(bool enabled)
{
    // An unchanged value emits nothing, so two objects that connect this signal and slot to each
    // other do not loop.
    if (m_showDescription == enabled)
        return;
    m_showDescription = enabled;
    emit descriptionEnabledChanged(enabled);
    update();
}

void ArthurFrame::readDescriptionFile(const QString& fileName)
{
    QFile file(fileName);
    QString text;
    if (!file.open(QIODevice::ReadOnly))
        text = QStringLiteral("Unable to load resource file: '%1'").arg(fileName);
    else
        text = decodeUtf8OrGb18030(file.readAll());
    // A failure message takes the same route as the file's text and is shown in the overlay like a
    // description.
    setDescriptionHtml(text);
}

void ArthurFrame::setDescriptionHtml(const QString& html)
{
    m_document = new QTextDocument(this);
    m_document->setHtml(html);
}

void ArthurFrame::paintDescriptionOverlay(QPainter* painter)
{
    if (!m_document)
        return;
    // The text keeps 50 pixels free on each side, down to a minimum of 100: a width of 500 gives
    // 400 starting at x = 50, while 150 gives 100 starting at x = 25.
    const int pageWidth = std::max(width() - 100, 100);
    const int pageHeight = std::max(height() - 100, 100);
    if (m_document->pageSize().width() != pageWidth)
        m_document->setPageSize(QSizeF(pageWidth, pageHeight));

    const QRect textRect(width() / 2 - pageWidth / 2, height() / 2 - pageHeight / 2, pageWidth, pageHeight);
    const int pad = 10;
    const QRect box = textRect.adjusted(-pad, -pad, pad, pad);
    painter->setPen(Qt::NoPen);
    painter->setBrush(QColor(0, 0, 0, 63));
    const int shade = 10;
    // The shadow is two strips to the right of and below the box, shifted by 10. It stays outside
    // the box because the box is translucent and would let a shadow beneath it show through.
    painter->drawRect(box.x() + box.width() + 1, box.y() + shade, shade, box.height() + 1);
    painter->drawRect(box.x() + shade, box.y() + box.height() + 1, box.width() - shade + 1, shade);

    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setBrush(QColor(255, 255, 255, 220));
    painter->setPen(Qt::black);
    painter->drawRect(box);

    painter->setClipRect(textRect, Qt::IntersectClip);
    // From here the origin is the text's corner, so the fade and the context clip start at 0. The
    // painter is left moved and clipped; paintEvent restores it. With a text height of 200, the
    // fade covers the last 20 pixels.
    painter->translate(textRect.topLeft());

    // The text fades out towards the bottom of its rect.
    QAbstractTextDocumentLayout::PaintContext context;
    QLinearGradient fade(0, 0, 0, textRect.height());
    fade.setColorAt(0, Qt::black);
    fade.setColorAt(0.9, Qt::black);
    fade.setColorAt(1, Qt::transparent);
    QPalette pal = palette();
    pal.setBrush(QPalette::Text, fade);
    context.palette = pal;
    context.clip = QRect(QPoint(0, 0), textRect.size());
    m_document->documentLayout()->draw(painter, context);
}

QString ArthurFrame::sourceToHtml(const QString& source)
{
    QString text = source;
    // The ampersand must go first. Done after the others, it would turn the new "&lt;" into
    // "&amp;lt;", and the viewer would show the entity instead of the sign.
    text.replace(QLatin1Char('&'), QStringLiteral("&amp;"));
    text.replace(QLatin1Char('<'), QStringLiteral("&lt;"));
    text.replace(QLatin1Char('>'), QStringLiteral("&gt;"));

    static const char* const keywords[] = {"for ",   "if ",   "switch ",  " int ", "#include ", "const",  "void ",
                                           "uint ",  "case ", "double ",  "#define ", "static", "new",  "this"};
    // Plain substring matches: the blanks in some entries stand in for word borders, while "new"
    // is also coloured inside a longer word.
    for (const char* word : keywords)
        text = wrapEvery(text, QLatin1String(word), QStringLiteral("<font color=olive>"), QStringLiteral("</font>"));
    text.replace(QStringLiteral("(int "), QStringLiteral("(<font color=olive><b>int </b></font>"));

    static const char* const preprocessor[] = {"#ifdef", "#ifndef", "#if", "#endif", "#else"};
    // "#if" is found again inside an already wrapped "#ifdef"; the nested tag has the same colour,
    // so the look does not change.
    for (const char* word : preprocessor)
        text = wrapEvery(text, QLatin1String(word), QStringLiteral("<font color=navy>"), QStringLiteral("</font>"));

    // Colour names keep digits out of the tags, so this pass cannot damage them. A run is at most
    // two digits: 123 becomes 12 and 3, each in its own tag.
    text.replace(QRegularExpression(QStringLiteral("(\\d\\d?)")), QStringLiteral("<font color=navy>\\1</font>"));
    // Shortest matches in which "." also takes line feeds, as the viewer has always coloured.
    const auto anyCharacter = QRegularExpression::DotMatchesEverythingOption;
    text.replace(QRegularExpression(QStringLiteral("(//.+?)\\n"), anyCharacter),
                 QStringLiteral("<font color=red>\\1</font>\n"));
    // The inserted tags leave their attributes unquoted; quotes there would be matched here and
    // break the markup.
    text.replace(QRegularExpression(QStringLiteral("(\".+?\")"), anyCharacter),
                 QStringLiteral("<font color=green>\\1</font>"));
    return QStringLiteral("<html><pre>") + text + QStringLiteral("</pre></html>");
}

void ArthurFrame::showSource()
{
    // The viewer is a child that deletes itself on closing, so finding one means it is still open,
    // and a new one can be made afterwards.
    if (findChild<QTextBrowser*>())
        return;
    QString contents;
    if (m_sourcePath.isEmpty()) {
        contents = QStringLiteral("No source for widget: '%1'").arg(objectName());
    } else {
        QFile file(m_sourcePath);
        if (!file.open(QIODevice::ReadOnly))
            contents = QStringLiteral("Could not open file: '%1'").arg(m_sourcePath);
        else
            contents = decodeUtf8OrGb18030(file.readAll());
    }

    auto* viewer = new QTextBrowser(this);
    viewer->setWindowFlags(Qt::Dialog);
    viewer->setAttribute(Qt::WA_DeleteOnClose);
    viewer->setLineWrapMode(QTextEdit::NoWrap);
    // The title leaves out the first five characters of the path: ":res/panel.cpp" is shown as
    // "panel.cpp".
    viewer->setWindowTitle(QStringLiteral("Source: ") + m_sourcePath.mid(5));
    viewer->setHtml(sourceToHtml(contents));
    viewer->resize(600, 600);
    viewer->show();
}
