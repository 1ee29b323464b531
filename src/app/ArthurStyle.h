#pragma once
#include <QPixmap>
#include <QProxyStyle>
#include <QString>

class QPainter;

// The picture of a resource name through the application's pixmap cache. A picture that
// cannot be loaded gives a null pixmap and is not cached.
QPixmap cachedPixmap(const QString& name);

// A widget style that draws push buttons, radio buttons, sliders and group boxes from small
// pictures of its resource set (":res/images/..."), with a soft green hover band, a light grey
// window background and rounded, gradient-filled group frames. Everything else is drawn by the
// Fusion style underneath.
class ArthurStyle : public QProxyStyle
{
public:
    ArthurStyle();
    ~ArthurStyle() override;

    // The style's pictures, generated into the working folder as a resource file.
    static QString resourceFile();
    // Makes the pictures available under ":res/images/"; once per process, later calls do
    // nothing. False when the resource file cannot be read.
    static bool registerResources();

    // The hover band: a pill of the rect's height over the rect.
    static void paintHoverHighlight(QPainter* painter, const QRect& rect);

    using QProxyStyle::polish;
    using QProxyStyle::unpolish;
    void polish(QPalette& palette) override;
    void polish(QWidget* widget) override;
    void unpolish(QWidget* widget) override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    QRect subElementRect(SubElement element, const QStyleOption* option, const QWidget* widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl subControl,
                         const QWidget* widget = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget = nullptr) const override;

private:
    void drawPushButtonPanel(const QStyleOption* option, QPainter* painter, const QWidget* widget) const;
    void drawGroupBoxFrame(const QStyleOption* option, QPainter* painter) const;
};
