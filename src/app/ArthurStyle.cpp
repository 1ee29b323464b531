/*
 * Draws push buttons, radio buttons, sliders and group boxes from pictures and leaves the rest to
 * the Fusion style it wraps. Geometry and painting are tied together: the rectangles from
 * subControlRect and subElementRect place what the draw methods paint, and sizeFromContents
 * reserves the room, so their numbers must change together. Pictures come from a resource file
 * registered on construction and pass through the pixmap cache. Polishing turns on the hover
 * tracking that the highlights depend on.
 */
#include "app/ArthurStyle.h"

#include <QGroupBox>
#include <QImage>
#include <QLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>
#include <QPushButton>
#include <QRadioButton>
#include <QResource>
#include <QSlider>
#include <QStyleFactory>
#include <QStyleOption>

#include <atomic>

namespace
{

QPixmap picture(const char* name)
{
    return cachedPixmap(QStringLiteral(":res/images/") + QLatin1String(name) + QStringLiteral(".png"));
}

bool isHovered(const QStyleOption* option)
{
    // A disabled control gets no highlight even with the pointer over it.
    return (option->state & QStyle::State_Enabled) && (option->state & QStyle::State_MouseOver);
}

bool isDown(const QStyleOption* option)
{
    // On counts as down, so a checked toggle button keeps its pressed look after the mouse is
    // released.
    return (option->state & QStyle::State_Sunken) || (option->state & QStyle::State_On);
}

// Width of a group box's title: the text in the option's font plus room for the caps.
int titleWidth(const QStyleOptionGroupBox* option)
{
    // The label rectangle and the caps are both placed from this sum; measuring them differently
    // would open gaps in the title bar.
    return option->fontMetrics.horizontalAdvance(option->text) + 20;
}

bool wantsHover(const QWidget* widget)
{
    return qobject_cast<const QPushButton*>(widget) || qobject_cast<const QRadioButton*>(widget) ||
           qobject_cast<const QSlider*>(widget);
}

const QColor kWindowColour(241, 241, 241);

} // namespace

QPixmap cachedPixmap(const QString& name)
{
    QPixmap pixmap;
    // The name is the cache key. The cache may drop entries when it is full, in which case the
    // picture is loaded again.
    if (QPixmapCache::find(name, &pixmap))
        return pixmap;
    pixmap = QPixmap::fromImage(QImage(name), Qt::OrderedDither | Qt::OrderedAlphaDither);
    // A failed load is not cached, so a picture asked for before its resources are registered can
    // still be found later. Callers get a null pixmap of size 0 by 0.
    if (pixmap.isNull())
        return QPixmap();
    QPixmapCache::insert(name, pixmap);
    return pixmap;
}

// QProxyStyle takes ownership of the Fusion style. The result of the registration is not checked;
// without the file the pictures are null, which the tiling code tests for.
ArthurStyle::ArthurStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
{
    registerResources();
}

ArthurStyle::~ArthurStyle() = default;

QString ArthurStyle::resourceFile()
{
    return QStringLiteral("./style/arthurstyle.rcc");
}

bool ArthurStyle::registerResources()
{
    // Registering a file maps it once more each time: keep it to one mapping per process.
    static std::atomic<bool> registered{false};
    if (registered.load())
        return true;
    // The flag is set after success alone, so a failed attempt can be repeated by calling this
    // again.
    if (!QResource::registerResource(resourceFile()))
        return false;
    registered.store(true);
    return true;
}

void ArthurStyle::paintHoverHighlight(QPainter* painter, const QRect& rect)
{
    const int h = rect.height();
    QPainterPath band;
    // The circles overlap the rectangle, and the default odd-even rule would leave holes there.
    // For a 100 by 20 rect the middle runs from 10 to 90 and the circles cover 0 to 20 and 80 to
    // 100.
    band.setFillRule(Qt::WindingFill);
    band.addRect(rect.x() + h / 2, rect.y(), rect.width() - h, h);
    band.addEllipse(rect.x(), rect.y(), h, h);
    band.addEllipse(rect.x() + rect.width() - h, rect.y(), h, h);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(QColor(191, 215, 191));
    painter->drawPath(band);
    painter->restore();
}

void ArthurStyle::polish(QPalette& palette)
{
    QProxyStyle::polish(palette);
    palette.setColor(QPalette::Window, kWindowColour);
}

void ArthurStyle::polish(QWidget* widget)
{
    QProxyStyle::polish(widget);
    // A layout has to be installed before polishing to get these margins. The search for inner
    // group boxes goes through all levels, and a box that contains one keeps its own spacing.
    if (auto* group = qobject_cast<QGroupBox*>(widget); group && group->layout()) {
        QLayout* layout = group->layout();
        if (group->findChildren<QGroupBox*>().isEmpty()) {
            layout->setContentsMargins(12, 12, 12, 12);
            layout->setSpacing(0);
        } else {
            layout->setContentsMargins(13, 13, 13, 13);
        }
    }
    // Qt then repaints the widget when the pointer enters or leaves; without it the highlight
    // could appear late or stay behind.
    if (wantsHover(widget))
        widget->setAttribute(Qt::WA_Hover);
    if (widget->isWindow()) {
        // The widget's own palette is copied and one role changed, so its other colours survive.
        QPalette palette = widget->palette();
        palette.setColor(QPalette::Window, kWindowColour);
        widget->setPalette(palette);
    }
}

void ArthurStyle::unpolish(QWidget* widget)
{
    if (wantsHover(widget))
        widget->setAttribute(Qt::WA_Hover, false);
    QProxyStyle::unpolish(widget);
}

void ArthurStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                const QWidget* widget) const
{
    switch (element) {
    case PE_FrameFocusRect:
        // Focus rectangles are suppressed for all widgets, not just the ones drawn from pictures.
        return;
    case PE_FrameGroupBox:
        drawGroupBoxFrame(option, painter);
        return;
    case PE_PanelButtonCommand:
        // drawPushButtonPanel uses the widget without a null test, so this cast is its guard.
        // Other users of the panel, or a call without a widget, fall through to Fusion.
        if (qobject_cast<const QPushButton*>(widget)) {
            drawPushButtonPanel(option, painter, widget);
            return;
        }
        break;
    case PE_IndicatorRadioButton: {
        painter->save();
        // The highlight spans the whole widget, text included, and must be painted before the
        // indicator picture so as not to cover it.
        if (isHovered(option))
            paintHoverHighlight(painter, widget ? widget->rect() : option->rect);
        // Sunken is tested before On, so while the button is held down the picture is the same
        // whether or not it is checked.
        const char* name = (option->state & State_Sunken) ? "radiobutton-on"
                           : (option->state & State_On)   ? "radiobutton_on"
                                                          : "radiobutton_off";
        painter->drawPixmap(option->rect.topLeft(), picture(name));
        painter->restore();
        return;
    }
    default:
        break;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void ArthurStyle::drawPushButtonPanel(const QStyleOption* option, QPainter* painter, const QWidget* widget) const
{
    const QRect r = option->rect;
    painter->save();
    if (const auto* group = qobject_cast<const QGroupBox*>(widget->parentWidget())) {
        // The band continues the group frame's gradient behind the button.
        QLinearGradient gradient(0, 0, 0, group->height());
        gradient.setColorAt(0, QColor(224, 224, 224));
        gradient.setColorAt(1, QColor(255, 255, 255));
        painter->setPen(Qt::NoPen);
        painter->setBrush(gradient);
        // The brush starts at the group's top instead of the button's. In a group 100 high, a
        // button at y = 50 begins halfway through the gradient and so blends into the background.
        painter->setBrushOrigin(-widget->pos());
        painter->drawRect(r);
        painter->setBrushOrigin(0, 0);
    }
    const bool down = isDown(option);
    const QPixmap left = picture(down ? "button_pressed_cap_left" : "button_normal_cap_left");
    const QPixmap right = picture(down ? "button_pressed_cap_right" : "button_normal_cap_right");
    const QPixmap stretch = picture(down ? "button_pressed_stretch" : "button_normal_stretch");
    painter->drawPixmap(r.topLeft(), left);
    // The middle is what the caps leave over: a width of 100 with two 10-pixel caps gives 80. A
    // button no wider than its caps gets no middle, and a missing left cap gives the tile no
    // height.
    const int stretchWidth = r.width() - left.width() - right.width();
    if (!stretch.isNull() && stretchWidth > 0 && left.height() > 0)
        painter->drawTiledPixmap(r.x() + left.width(), r.y(), stretchWidth, left.height(), stretch);
    painter->drawPixmap(r.x() + r.width() - right.width(), r.y(), right);
    // This tint is translucent and goes over the pictures, unlike the radio button's band, which
    // lies beneath. The inset of 3 and 5 pixels keeps it off the button's border.
    if (isHovered(option))
        painter->fillRect(widget->rect().adjusted(3, 5, -3, -5), QColor(31, 127, 31, 63));
    painter->restore();
}

void ArthurStyle::drawGroupBoxFrame(const QStyleOption* option, QPainter* painter) const
{
    const QRect r = option->rect;
    const QPixmap titleStretch = picture("title_stretch");
    painter->save();

    QPainterPath clip;
    // Corner boxes of 28 pixels give a radius of 14. The clip rounds the background only and is
    // switched off before the frame pictures, whose corners bring their own shape.
    clip.moveTo(14, 0);
    clip.arcTo(r.right() - 28, 0, 28, 28, 90, -90);
    clip.arcTo(r.right() - 28, r.bottom() - 28, 28, 28, 0, -90);
    clip.arcTo(r.left(), r.bottom() - 28, 28, 28, 270, -90);
    clip.arcTo(r.left(), r.top(), 28, 28, 180, -90);
    painter->setClipPath(clip);
    QLinearGradient gradient(0, r.top(), 0, r.top() + r.height());
    gradient.setColorAt(0, QColor(224, 224, 224));
    gradient.setColorAt(1, QColor(255, 255, 255));
    painter->setPen(Qt::NoPen);
    painter->setBrush(gradient);
    // The background starts half a title height down, so the title bar straddles the frame's upper
    // edge.
    painter->drawRect(r.adjusted(0, titleStretch.height() / 2, 0, 0));
    painter->setClipping(false);

    // The top pictures and the side strips share this offset. A title picture 24 high puts them 10
    // pixels down.
    const int o = titleStretch.height() / 2 - 2;
    const QPixmap topLeft = picture("groupframe_topleft");
    const QPixmap topRight = picture("groupframe_topright");
    const QPixmap bottomLeft = picture("groupframe_bottom_left");
    const QPixmap bottomRight = picture("groupframe_bottom_right");
    const QPixmap leftStretch = picture("groupframe_left_stretch");
    const QPixmap topStretch = picture("groupframe_top_stretch");
    const QPixmap rightStretch = picture("groupframe_right_stretch");
    const QPixmap bottomStretch = picture("groupframe_bottom_stretch");

    painter->drawPixmap(r.topLeft() + QPoint(0, o), topLeft);
    // QRect's right and bottom are the last pixels inside, hence the - 1: with a right edge of
    // 199, a corner 10 wide starts at 190 and ends at 199.
    painter->drawPixmap(r.topRight() - QPoint(topRight.width() - 1, 0) + QPoint(0, o), topRight);
    painter->drawPixmap(r.bottomLeft() - QPoint(0, bottomLeft.height() - 1), bottomLeft);
    painter->drawPixmap(r.bottomRight() - QPoint(bottomRight.width() - 1, bottomRight.height() - 1), bottomRight);

    auto tile = [painter](const QRect& area, const QPixmap& pixmap) {
        // In a small group the corners can use up the whole side and leave a zero or negative
        // length, which is skipped here along with missing pictures.
        if (!pixmap.isNull() && area.width() > 0 && area.height() > 0)
            painter->drawTiledPixmap(area, pixmap);
    };
    // The strip fills the space between two corners. In a box 100 high with an offset of 10 and
    // corners of 10, it starts at y = 20 and is 70 long, ending where the lower corner begins at
    // 90.
    tile(QRect(r.x(), r.y() + topLeft.height() + o, leftStretch.width(),
               r.height() - topLeft.height() - bottomLeft.height() - o),
         leftStretch);
    tile(QRect(r.x() + topLeft.width(), r.y() + o, r.width() - topLeft.width() - topRight.width(), topLeft.height()),
         topStretch);
    tile(QRect(r.right() - rightStretch.width() + 1, r.y() + topRight.height() + o, rightStretch.width(),
               r.height() - topRight.height() - bottomRight.height() - o),
         rightStretch);
    tile(QRect(r.x() + bottomLeft.width(), r.bottom() - bottomStretch.height() + 1,
               r.width() - bottomLeft.width() - bottomRight.width(), bottomLeft.height()),
         bottomStretch);
    painter->restore();
}

void ArthurStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                                     const QWidget* widget) const
{
    if (control == CC_Slider) {
        // The rectangles come from this style's own subControlRect, so the painted handle lies
        // where the mouse finds it.
        const QRect groove = subControlRect(CC_Slider, option, SC_SliderGroove, widget);
        const QRect handle = subControlRect(CC_Slider, option, SC_SliderHandle, widget);
        painter->save();
        if (isHovered(option))
            paintHoverHighlight(painter, (widget ? widget->rect() : option->rect).adjusted(0, 4, 0, -4));
        if ((option->subControls & SC_SliderGroove) && groove.isValid()) {
            const QPixmap bar = picture("slider_bar");
            // The bar is scaled to the groove's width less 5 pixels at either end, but keeps the
            // picture's height: a groove of 200 gets a bar of 190.
            painter->drawPixmap(QRect(groove.x() + 5, groove.y(), groove.width() - 10, bar.height()), bar);
        }
        if ((option->subControls & SC_SliderHandle) && handle.isValid())
            painter->drawPixmap(handle.topLeft(), picture("slider_thumb_on"));
        painter->restore();
        return;
    }
    if (control == CC_GroupBox) {
        if (const auto* group = qstyleoption_cast<const QStyleOptionGroupBox*>(option)) {
            QStyleOptionGroupBox withoutLabel = *group;
            // Fusion draws from a copy without the label flag, so it leaves out its own title. Its
            // frame comes back through drawPrimitive to drawGroupBoxFrame, and the title below
            // must follow to lie on top of it.
            withoutLabel.subControls &= ~SC_GroupBoxLabel;
            QProxyStyle::drawComplexControl(control, &withoutLabel, painter, widget);
            if (group->subControls & SC_GroupBoxLabel) {
                const int tw = titleWidth(group);
                const QPixmap leftCap = picture("title_cap_left");
                const QPixmap rightCap = picture("title_cap_right");
                const QPixmap stretch = picture("title_stretch");
                // For a text of 100 pixels the title is 120 wide. Centred on x = 150 with 12-pixel
                // caps, the left cap starts at 90, the label runs from 102 for 96 pixels, and the
                // right cap starts at 198.
                painter->drawPixmap(group->rect.center().x() - tw / 2, 0, leftCap);
                const QRect label = subControlRect(CC_GroupBox, option, SC_GroupBoxLabel, widget);
                if (!stretch.isNull() && label.isValid())
                    painter->drawTiledPixmap(label, stretch);
                painter->drawPixmap(label.x() + label.width(), 0, rightCap);
                // A soft shadow under white text.
                painter->save();
                if (widget)
                    painter->setFont(widget->font());
                const struct
                {
                    QPoint offset;
                    QColor colour;
                } passes[] = {{QPoint(0, 1), QColor(0, 0, 0, 31)},
                              {QPoint(2, 1), QColor(0, 0, 0, 31)},
                              {QPoint(1, 1), QColor(0, 0, 0, 62)},
                              {QPoint(0, 0), QColor(255, 255, 255)}};
                // The order counts: three dark, translucent passes one pixel lower build the
                // shadow, and the white text comes last so that it stays clear.
                for (const auto& pass : passes) {
                    painter->setPen(pass.colour);
                    painter->drawText(label.translated(pass.offset), Qt::AlignCenter, group->text);
                }
                painter->restore();
            }
            return;
        }
    }
    QProxyStyle::drawComplexControl(control, option, painter, widget);
}

QRect ArthurStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl subControl,
                                  const QWidget* widget) const
{
    QRect r = QProxyStyle::subControlRect(control, option, subControl, widget);
    if (control == CC_GroupBox) {
        switch (subControl) {
        case SC_GroupBoxLabel:
            if (const auto* group = qstyleoption_cast<const QStyleOptionGroupBox*>(option)) {
                const int tw = titleWidth(group);
                const int leftCap = picture("title_cap_left").width();
                const int rightCap = picture("title_cap_right").width();
                // The label is just the stretch between the caps, not the whole title bar. It sits
                // at y = 0, and its height is that of the title picture.
                return QRect(option->rect.center().x() + leftCap - tw / 2, 0, tw - leftCap - rightCap,
                             picture("title_stretch").height());
            }
            break;
        case SC_GroupBoxContents:
            // Moving the top alone makes the contents 8 pixels taller and leaves the bottom in
            // place: a top of 30 becomes 22.
            r.setTop(r.top() - 8);
            break;
        case SC_GroupBoxFrame:
            // The frame takes the full rectangle, including the title's rows; drawGroupBoxFrame
            // makes its own room for the title.
            return option->rect;
        default:
            break;
        }
    } else if (control == CC_Slider) {
        if (subControl == SC_SliderHandle) {
            // setSize keeps the top-left corner from the base style, so the handle still follows
            // the slider's value.
            r.setSize(QSize(13, 27));
        } else if (subControl == SC_SliderGroove) {
            // The groove takes rows 9 to 17, the middle third of the 27 rows that sizeFromContents
            // gives a slider.
            r.setHeight(9);
            r.moveTop(9);
        }
    }
    return r;
}

QRect ArthurStyle::subElementRect(SubElement element, const QStyleOption* option, const QWidget* widget) const
{
    QRect r;
    switch (element) {
    case SE_RadioButtonContents:
        // These 20 pixels make room for the indicator and match the 20 that sizeFromContents adds
        // to the width.
        r = option->rect.adjusted(20, 0, 0, 0);
        break;
    case SE_RadioButtonClickRect:
        r = option->rect;
        break;
    default:
        r = QProxyStyle::subElementRect(element, option, widget);
        break;
    }
    // Radio button rectangles are also drawn in by 5 on both sides, clear of the highlight's round
    // ends. At a width of 120 the contents run from 25 to 115 and the click area from 5 to 115.
    if (qobject_cast<const QRadioButton*>(widget))
        r.adjust(5, 0, -5, 0);
    return r;
}

int ArthurStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    // This must equal the handle width in subControlRect, since the slider length enters into the
    // conversion between mouse position and value.
    if (metric == PM_SliderLength)
        return 13;
    return QProxyStyle::pixelMetric(metric, option, widget);
}

QSize ArthurStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                                    const QWidget* widget) const
{
    QSize s = QProxyStyle::sizeFromContents(type, option, size, widget);
    switch (type) {
    case CT_PushButton:
        // The height is fixed to suit the button pictures, whatever the font; the width still
        // comes from the base style.
        s.setHeight(26);
        break;
    case CT_RadioButton:
        s.rwidth() += 20;
        break;
    case CT_Slider:
        // This matches the handle's 27-pixel height, so the thumb is not cut off.
        s.setHeight(27);
        break;
    default:
        break;
    }
    return s;
}
