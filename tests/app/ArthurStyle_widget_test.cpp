/*
 * Checks a widget style through the calls Qt itself makes: sub-rectangles, sizes, polishing and
 * painting. Where the style only adjusts its base, a separate Fusion style supplies the numbers to
 * compare with, so the expectations follow the fonts and metrics of the machine. Small widget
 * subclasses hand out style options for the geometry test, and the hover test counts pixels of one
 * exact colour in rendered images. In each test the style is declared before the widgets that use
 * it, because a widget does not own its style and the style must outlive it.
 */
#include "app/ArthurStyle.h"

#include "support/TestPaths.h"

#include <QDir>
#include <QGroupBox>
#include <QImage>
#include <QPixmapCache>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStyleFactory>
#include <QStyleOption>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Widgets that hand out the style option they paint with.
class OptionGroupBox : public QGroupBox
{
public:
    using QGroupBox::QGroupBox;
    // initStyleOption is protected, hence the subclass. The option is a snapshot of size, text and
    // font, so the widget must be resized before this is called.
    QStyleOptionGroupBox option() const
    {
        QStyleOptionGroupBox o;
        initStyleOption(&o);
        return o;
    }
};

class OptionSlider : public QSlider
{
public:
    using QSlider::QSlider;
    QStyleOptionSlider option() const
    {
        QStyleOptionSlider o;
        initStyleOption(&o);
        return o;
    }
};

// Compared exactly, so the band has to be painted in this flat colour; a blended or antialiased
// pixel does not count.
const QColor kHoverBand(191, 215, 191);

int countColour(const QImage& image, const QColor& colour)
{
    // RGB32 has no alpha, so pixels from images of other formats compare as opaque colours.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    int n = 0;
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x)
            n += QColor(rgb.pixel(x, y)) == colour ? 1 : 0;
    return n;
}

// Paints the widget without showing it. A new QImage holds undefined pixels, so it is filled
// first; otherwise leftover memory could be counted as a colour.
QImage render(QWidget& widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    widget.render(&image);
    return image;
}

// Setting a style on a widget does not pass it on to its children, so each descendant gets it
// separately. Children added after this call are missed, so build the whole tree first.
void styleAll(QWidget* root, QStyle* style)
{
    root->setStyle(style);
    for (QWidget* child : root->findChildren<QWidget*>())
        child->setStyle(style);
}

} // namespace

TEST(ArthurStyle, ItsPiecesComeFromTheGeneratedResourceFileInTheirSizes)
{
    ArthurStyle style;
    // In the group frame, corners are fixed squares and the stretch pieces are one pixel long in
    // the direction they are extended: the left one is 14 wide and 1 high. The checked radio
    // button picture is needed under two names, with a hyphen and with an underscore.
    const struct
    {
        const char* name;
        QSize size;
    } pieces[] = {
        {"button_normal_cap_left", {10, 26}},   {"button_normal_cap_right", {10, 26}},
        {"button_normal_stretch", {1, 26}},     {"button_pressed_cap_left", {17, 25}},
        {"button_pressed_cap_right", {17, 25}}, {"button_pressed_stretch", {15, 25}},
        {"radiobutton-on", {12, 14}},           {"radiobutton_on", {12, 14}},
        {"radiobutton_off", {12, 14}},          {"slider_bar", {107, 9}},
        {"slider_thumb_on", {13, 27}},          {"title_cap_left", {4, 18}},
        {"title_cap_right", {4, 18}},           {"title_stretch", {1, 18}},
        {"groupframe_topleft", {14, 14}},       {"groupframe_topright", {14, 14}},
        {"groupframe_bottom_left", {14, 14}},   {"groupframe_bottom_right", {14, 14}},
        {"groupframe_left_stretch", {14, 1}},   {"groupframe_right_stretch", {14, 1}},
        {"groupframe_top_stretch", {1, 14}},    {"groupframe_bottom_stretch", {1, 14}},
    };
    for (const auto& piece : pieces) {
        // The resource path is also the key in the pixmap cache.
        const QString name = QStringLiteral(":res/images/%1.png").arg(QLatin1String(piece.name));
        // This call has to come before the lookup below, which would otherwise find the entry only
        // if something else had loaded it.
        EXPECT_EQ(cachedPixmap(name).size(), piece.size) << piece.name;
        QPixmap cached;
        EXPECT_TRUE(QPixmapCache::find(name, &cached)) << piece.name;
    }
    // A missing picture draws nothing and is not kept.
    const QString missing = QStringLiteral(":res/images/no_such_piece.png");
    EXPECT_TRUE(cachedPixmap(missing).isNull());
    QPixmap cached;
    EXPECT_FALSE(QPixmapCache::find(missing, &cached));
}

TEST(ArthurStyle, RectanglesAndSizesOfGroupBoxesSlidersAndButtons)
{
    ArthurStyle style;
    // The factory hands ownership to the caller, hence the unique_ptr.
    std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));

    OptionGroupBox group(QStringLiteral("灯光设置"));
    group.resize(240, 150);
    const QStyleOptionGroupBox groupOption = group.option();
    // The title's width with its margins. For a text 60 wide, tw is 80; the box is 240 wide, so
    // its centre is at 119 and the label is expected at 119 + 4 - 40 = 83 with width 72. That
    // leaves 4 pixels of the title free on either side.
    const int tw = groupOption.fontMetrics.horizontalAdvance(groupOption.text) + 20;

    OptionSlider slider(Qt::Horizontal);
    slider.resize(150, 40);
    slider.setStyle(&style);
    const QStyleOptionSlider sliderOption = slider.option();
    const QRect handle = style.subControlRect(QStyle::CC_Slider, &sliderOption, QStyle::SC_SliderHandle, &slider);
    const QRect groove = style.subControlRect(QStyle::CC_Slider, &sliderOption, QStyle::SC_SliderGroove, &slider);

    // The handle row borrows the handle's own position, so it checks only the size, 13 by 27. The
    // groove row likewise borrows x and width and checks that the groove starts at 9 and is 9
    // high, the middle third of the handle's 27.
    const struct
    {
        const char* what;
        QRect actual;
        QRect expected;
    } rects[] = {
        {"group box label", style.subControlRect(QStyle::CC_GroupBox, &groupOption, QStyle::SC_GroupBoxLabel, &group),
         QRect(groupOption.rect.center().x() + 4 - tw / 2, 0, tw - 8, 18)},
        {"group box contents",
         style.subControlRect(QStyle::CC_GroupBox, &groupOption, QStyle::SC_GroupBoxContents, &group),
         fusion->subControlRect(QStyle::CC_GroupBox, &groupOption, QStyle::SC_GroupBoxContents, &group)
             .adjusted(0, -8, 0, 0)},
        {"group box frame", style.subControlRect(QStyle::CC_GroupBox, &groupOption, QStyle::SC_GroupBoxFrame, &group),
         groupOption.rect},
        {"slider handle", handle, QRect(handle.topLeft(), QSize(13, 27))},
        {"slider groove", groove, QRect(groove.x(), 9, groove.width(), 9)},
    };
    for (const auto& r : rects)
        EXPECT_EQ(r.actual, r.expected) << r.what;
    // The row above compares the groove's width with itself, so this bound is what catches a
    // collapsed groove on the 150-pixel slider.
    EXPECT_GT(groove.width(), 100);

    QPushButton button(QStringLiteral("确定"));
    QRadioButton radio(QStringLiteral("中午"));
    button.setStyle(&style);
    radio.setStyle(&style);
    // initFrom fills in only what all widgets share, such as state, rectangle, palette and font
    // metrics. The text has to be added by hand.
    QStyleOptionButton buttonOption;
    buttonOption.initFrom(&button);
    buttonOption.text = button.text();
    QStyleOptionButton radioOption;
    radioOption.initFrom(&radio);
    radioOption.text = radio.text();
    const QSize contents(40, 16);
    const QSize fusionRadio = fusion->sizeFromContents(QStyle::CT_RadioButton, &radioOption, contents, &radio);
    // Widths come from Fusion and the fixed heights from the pictures: 26 is the height of the
    // normal button pieces and 27 that of the slider thumb. The radio button keeps Fusion's height
    // and gains 20 pixels of width.
    const struct
    {
        const char* what;
        QSize actual;
        QSize expected;
    } sizes[] = {
        {"push button", style.sizeFromContents(QStyle::CT_PushButton, &buttonOption, contents, &button),
         QSize(fusion->sizeFromContents(QStyle::CT_PushButton, &buttonOption, contents, &button).width(), 26)},
        {"radio button", style.sizeFromContents(QStyle::CT_RadioButton, &radioOption, contents, &radio),
         fusionRadio + QSize(20, 0)},
        {"slider", style.sizeFromContents(QStyle::CT_Slider, &sliderOption, contents, &slider),
         QSize(fusion->sizeFromContents(QStyle::CT_Slider, &sliderOption, contents, &slider).width(), 27)},
    };
    for (const auto& s : sizes)
        EXPECT_EQ(s.actual, s.expected) << s.what;
    // The same 13 as the width of the thumb picture, so the slider's travel agrees with what is
    // drawn.
    EXPECT_EQ(style.pixelMetric(QStyle::PM_SliderLength, &sliderOption, &slider), 13);
    // Everything else is the base style's.
    EXPECT_EQ(style.pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, &radioOption, &radio),
              fusion->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, &radioOption, &radio));
}

TEST(ArthurStyle, PolishingSetsTheWindowColourHoverAndGroupSpacing)
{
    ArthurStyle style;
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* outer = new QGroupBox(QStringLiteral("外层"));
    auto* outerLayout = new QVBoxLayout(outer);
    // Both layouts start at 7, a value the style does not set, so a changed spacing can be told
    // from a kept one.
    outerLayout->setSpacing(7);
    auto* inner = new QGroupBox(QStringLiteral("内层"));
    auto* innerLayout = new QVBoxLayout(inner);
    innerLayout->setSpacing(7);
    auto* button = new QPushButton(QStringLiteral("确定"));
    innerLayout->addWidget(button);
    outerLayout->addWidget(inner);
    layout->addWidget(outer);
    styleAll(&window, &style);
    window.ensurePolished();  // as showing it would

    EXPECT_EQ(window.palette().color(QPalette::Window), QColor(241, 241, 241));
    // The inner box holds no other group box: its spacing goes to 0 and its margins to 12. The
    // outer one gets margins of 13.
    EXPECT_EQ(innerLayout->spacing(), 0);
    EXPECT_EQ(innerLayout->contentsMargins(), QMargins(12, 12, 12, 12));
    EXPECT_EQ(outerLayout->spacing(), 7);  // it holds a group box: spacing kept
    EXPECT_EQ(outerLayout->contentsMargins(), QMargins(13, 13, 13, 13));
    // With this attribute Qt repaints the widget when the pointer enters or leaves; without it the
    // hover picture would not appear in time.
    EXPECT_TRUE(button->testAttribute(Qt::WA_Hover));
    EXPECT_FALSE(outer->testAttribute(Qt::WA_Hover));

    style.unpolish(button);
    EXPECT_FALSE(button->testAttribute(Qt::WA_Hover));
    QPalette palette;
    // A separate overload from the one for widgets, so the window colour is checked through both.
    style.polish(palette);
    EXPECT_EQ(palette.color(QPalette::Window), QColor(241, 241, 241));
}

TEST(ArthurStyle, AHoveredWidgetShowsTheGreenBandInItsPicture)
{
    ArthurStyle style;
    // Factories rather than finished widgets, so each round gets a fresh one that its unique_ptr
    // deletes.
    const struct
    {
        const char* what;
        std::function<QWidget*()> make;
    } widgets[] = {
        {"radio button", [] { return new QRadioButton(QStringLiteral("傍晚")); }},
        {"slider", [] { return new QSlider(Qt::Horizontal); }},
    };
    for (const auto& w : widgets) {
        std::unique_ptr<QWidget> widget(w.make());
        // 160 by 30 gives 4800 pixels. The hover check asks for more than 1600 of them, while a
        // one-pixel outline would have only 376.
        widget->resize(160, 30);
        widget->setStyle(&style);
        EXPECT_EQ(countColour(render(*widget), kHoverBand), 0) << w.what << ": no band without the pointer";
        // Stands in for a real pointer: underMouse() reads just this attribute, so no mouse event
        // is needed.
        widget->setAttribute(Qt::WA_UnderMouse);
        const QImage hovered = render(*widget);
        // The band runs under the whole widget: far more than an outline's worth.
        EXPECT_GT(countColour(hovered, kHoverBand), 160 * 10) << w.what;
        // A disabled widget is not hovered.
        widget->setEnabled(false);
        EXPECT_EQ(countColour(render(*widget), kHoverBand), 0) << w.what << " disabled";
    }

    // One picture of every drawn piece to look at.
    QWidget panel;
    auto* layout = new QVBoxLayout(&panel);
    auto* group = new QGroupBox(QStringLiteral("显示设置"));
    auto* groupLayout = new QVBoxLayout(group);
    auto* hoveredRadio = new QRadioButton(QStringLiteral("中午（悬停）"));
    hoveredRadio->setAttribute(Qt::WA_UnderMouse);
    auto* checkedRadio = new QRadioButton(QStringLiteral("傍晚"));
    checkedRadio->setChecked(true);
    auto* slider = new QSlider(Qt::Horizontal);
    slider->setValue(40);
    auto* hoveredButton = new QPushButton(QStringLiteral("确定（悬停）"));
    hoveredButton->setAttribute(Qt::WA_UnderMouse);
    auto* downButton = new QPushButton(QStringLiteral("按下"));
    downButton->setDown(true);
    // The list type is spelled out because the pointers are of different classes, and a bare
    // braced list could not deduce a common one.
    for (QWidget* child : std::initializer_list<QWidget*>{hoveredRadio, checkedRadio, slider, hoveredButton, downButton})
        groupLayout->addWidget(child);
    layout->addWidget(group);
    layout->addWidget(new QPushButton(QStringLiteral("分组外的按钮")));
    // Called only now that the last button is in the panel, so that it gets the style as well.
    styleAll(&panel, &style);
    panel.resize(300, 330);
    panel.show();
    const QImage picture = panel.grab().toImage();
    // Only the presence of the band is asked for here; the picture is meant for the eye.
    EXPECT_GT(countColour(picture, kHoverBand), 0);
    EXPECT_TRUE(picture.save(testpaths::testImage("arthur-style.png")));
}
