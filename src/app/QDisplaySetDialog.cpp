/*
 * Edits the display settings in a modal-style form that writes nothing until it is confirmed. The
 * constructor loads the current settings into the controls, translating codes to combo box
 * indexes, and HitOk translates them back and stores them. In between, two slots keep the shadow
 * box in step with the render mode.
 */
#include "app/QDisplaySetDialog.h"

#include "view/GLWidget.h"

#include "RenderSystem/ImidientlyRenderSystem.h"
#include "app/RenderSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

namespace
{

// In the order of the entries of timeComboBox; indexOfTimeOfDay must follow the same order.
const int kTimesOfDay[] = {TIME_MORNING, TIME_NOON, TIME_EVENING};

} // namespace

// Any index but 0 gives the effect mode, including the -1 of a combo box with no selection.
int QDisplaySetDialog::renderModeOfIndex(int index)
{
    return index == 0 ? RENDER_SPEED_PRIORITY : RENDER_EFFECT_PRIORITY;
}

int QDisplaySetDialog::indexOfRenderMode(int code)
{
    return code == RENDER_EFFECT_PRIORITY ? 1 : 0;
}

// An index outside 0 to 2, such as -1, falls back to noon, as an unknown code does in
// indexOfTimeOfDay.
int QDisplaySetDialog::timeOfDayOfIndex(int index)
{
    return index >= 0 && index < 3 ? kTimesOfDay[index] : TIME_NOON;
}

int QDisplaySetDialog::indexOfTimeOfDay(int code)
{
    if (code == TIME_MORNING)
        return 0;
    if (code == TIME_EVENING)
        return 2;
    return 1;
}

QDisplaySetDialog::QDisplaySetDialog(QWidget* parent, GLWidget* view) : QDialog(parent), m_view(view)
{
    setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint);

    const int samples = g_antiAliasSamples;
    const bool shadows = RenderSettings::isShadowEnabled();
    const int mode = RenderSettings::renderMode();
    const int time = RenderSettings::timeOfDay();

    okButton = new QPushButton(tr("&确认"), this);
    cancelButton = new QPushButton(tr("&取消"), this);
    okButton->setFixedSize(80, 20);
    cancelButton->setFixedSize(80, 20);
    // A dialog has one default button: the last one made default, Cancel.
    okButton->setDefault(true);
    cancelButton->setDefault(true);
    connect(okButton, &QPushButton::clicked, this, &QDisplaySetDialog::HitOk);
    connect(cancelButton, &QPushButton::clicked, this, &QDisplaySetDialog::HitCancel);

    antiAliasLabel = new QLabel(tr("抗锯齿"), this);
    antiAliasSpinBox = new QSpinBox(this);
    // The value first, then the range: a stored count outside it shows clamped.
    antiAliasSpinBox->setValue(samples);
    // A new QSpinBox accepts 0 to 99, so a stored 16 is first taken as it is and then cut to 8
    // here. Confirming the dialog stores the 8.
    antiAliasSpinBox->setRange(0, 8);

    renderModeComboBox = new QComboBox(this);
    renderModeComboBox->addItem(tr("速度优先"));
    renderModeComboBox->addItem(tr("效果优先"));
    renderModeComboBox->setCurrentIndex(indexOfRenderMode(mode));
    renderModeComboBox->setMaxCount(3);
    renderModeComboBox->setMaxVisibleItems(3);

    renderModeLabel = new QLabel(tr("渲染方式"), this);
    // Connected after the starting index is set: the slot uses shadowCheckBox, which is still null
    // at this point.
    connect(renderModeComboBox, &QComboBox::currentIndexChanged, this, &QDisplaySetDialog::ChangeRenderState);

    timeLabel = new QLabel(tr("时间设置"), this);
    timeComboBox = new QComboBox(this);
    timeComboBox->addItem(tr("早晨"));
    timeComboBox->addItem(tr("中午"));
    timeComboBox->addItem(tr("傍晚"));
    timeComboBox->setCurrentIndex(indexOfTimeOfDay(time));

    shadowCheckBox = new QCheckBox(tr("开启阴影"), this);
    if (mode == RENDER_EFFECT_PRIORITY) {
        // The effect frame always draws shadows.
        shadowCheckBox->setChecked(true);
        shadowCheckBox->setEnabled(false);
    } else {
        shadowCheckBox->setCheckable(true);
        shadowCheckBox->setChecked(shadows);
    }

    auto* grid = new QGridLayout;
    grid->addWidget(antiAliasLabel, 0, 0, 1, 2);
    grid->addWidget(antiAliasSpinBox, 0, 2, 1, 2);
    grid->addWidget(renderModeLabel, 1, 0, 1, 2);
    grid->addWidget(renderModeComboBox, 1, 2, 1, 2);
    grid->addWidget(shadowCheckBox, 2, 2, 1, 1);
    grid->addWidget(timeLabel, 3, 0, 1, 2);
    grid->addWidget(timeComboBox, 3, 2, 1, 2);
    grid->addWidget(okButton, 4, 1, 1, 1);
    grid->addWidget(cancelButton, 4, 2, 1, 1);

    // The second slot on the same signal. Qt calls slots in the order they were connected, so
    // ChangeRenderState sets the box's state before this one shows or hides it.
    connect(renderModeComboBox, &QComboBox::currentIndexChanged, this, &QDisplaySetDialog::ShowShadowCheckBox);
    setLayout(grid);
    setFixedSize(300, 200);
}

void QDisplaySetDialog::HitOk()
{
    // In effect mode the box is forced on, so confirming stores shadows as enabled whatever was
    // stored before.
    RenderSettings::setShadowEnabled(shadowCheckBox->isChecked());
    RenderSettings::setRenderMode(renderModeOfIndex(renderModeComboBox->currentIndex()));
    // Applied even when unchanged: the sky box is made again.
    RenderSettings::setTimeOfDay(timeOfDayOfIndex(timeComboBox->currentIndex()), m_view);
    g_antiAliasSamples = antiAliasSpinBox->value();
    accept();
}

void QDisplaySetDialog::HitCancel()
{
    // Needs no undoing, since the controls alone hold the changes.
    reject();
}

// Switching to speed mode clears the box rather than restoring an earlier choice: with shadows on,
// going from index 0 to 1 and back to 0 leaves them off until ticked again.
void QDisplaySetDialog::ChangeRenderState()
{
    if (renderModeComboBox->currentIndex() == 0) {
        shadowCheckBox->setEnabled(true);
        shadowCheckBox->setChecked(false);
    } else {
        shadowCheckBox->setChecked(true);
        shadowCheckBox->setEnabled(false);
    }
}

void QDisplaySetDialog::ShowShadowCheckBox(int index)
{
    shadowCheckBox->setVisible(index == 0);
}
