/*
 * Edits a wall's measures as text and hands the result on as signals. The textChanged slots parse
 * the three line edits into the millimetre members, and modifyButtonClicked reads those members,
 * not the edits. setValues goes the other way: it fills the members and then the edits, whose
 * signals run through the same slots. The check boxes have no member behind them and are read at
 * the moment of sending.
 */
#include "view/WMDialog.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The digit count sets both the length limit and the mask: 3 gives the mask 999, so the width edit
// ends at 999 mm.
QLineEdit* numberEdit(QWidget* parent, const char* name, int digits)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setMaxLength(digits);
    // Digits only, none required: the mask keeps letters and signs out.
    edit->setInputMask(QString(digits, QLatin1Char('9')));
    edit->setContextMenuPolicy(Qt::NoContextMenu);
    return edit;
}

// The text as a base-10 number; `value` keeps its old value when the text is none.
void takeNumber(const QString& text, int& value)
{
    // An emptied edit fails the parse, so the last number read stays in force.
    bool ok = false;
    const int v = text.toInt(&ok, 10);
    if (ok)
        value = v;
}

} // namespace

WMDialog::WMDialog(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::WindowCloseButtonHint)
{
    lengthLabel = new QLabel(tr("墙体长度："), this);
    widthLabel = new QLabel(tr("墙体宽度："), this);
    heightLabel = new QLabel(tr("墙体高度："), this);
    lengthUnit = new QLabel(tr("毫米"), this);
    widthUnit = new QLabel(tr("毫米"), this);
    heightUnit = new QLabel(tr("毫米"), this);
    lengthEdit = numberEdit(this, "lengthEdit", 5);
    widthEdit = numberEdit(this, "widthEdit", 3);
    heightEdit = numberEdit(this, "heightEdit", 4);
    widthAllCheck = new QCheckBox(tr("所有墙体"), this);
    widthAllCheck->setObjectName(QStringLiteral("widthAllCheck"));
    heightAllCheck = new QCheckBox(tr("所有墙体"), this);
    heightAllCheck->setObjectName(QStringLiteral("heightAllCheck"));
    loadBearingCheck = new QCheckBox(tr("承重墙"), this);
    loadBearingCheck->setObjectName(QStringLiteral("loadBearingCheck"));
    modifyButton = new QPushButton(tr("修改"), this);
    modifyButton->setObjectName(QStringLiteral("modifyButton"));
    // Enter pressed in a line edit clicks this button.
    modifyButton->setDefault(true);
    closeButton = new QPushButton(tr("关闭"), this);
    closeButton->setObjectName(QStringLiteral("closeButton"));
    lengthLabel->setBuddy(lengthEdit);
    widthLabel->setBuddy(widthEdit);
    heightLabel->setBuddy(heightEdit);

    connect(lengthEdit, &QLineEdit::textChanged, this, &WMDialog::lengthChanged);
    connect(widthEdit, &QLineEdit::textChanged, this, &WMDialog::widthChanged);
    connect(heightEdit, &QLineEdit::textChanged, this, &WMDialog::heightChanged);
    connect(modifyButton, &QPushButton::clicked, this, &WMDialog::modifyButtonClicked);
    // Closing this way sends none of the change signals.
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);

    auto* lengthRow = new QHBoxLayout;
    lengthRow->addWidget(lengthLabel);
    lengthRow->addWidget(lengthEdit);
    lengthRow->addWidget(lengthUnit);
    lengthRow->addStretch();
    auto* widthRow = new QHBoxLayout;
    widthRow->addWidget(widthLabel);
    widthRow->addWidget(widthEdit);
    widthRow->addWidget(widthUnit);
    widthRow->addWidget(widthAllCheck);
    auto* heightRow = new QHBoxLayout;
    heightRow->addWidget(heightLabel);
    heightRow->addWidget(heightEdit);
    heightRow->addWidget(heightUnit);
    heightRow->addWidget(heightAllCheck);
    auto* flagRow = new QHBoxLayout;
    flagRow->addWidget(loadBearingCheck);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addWidget(modifyButton);
    buttonRow->addWidget(closeButton);

    auto* rows = new QVBoxLayout;
    rows->addLayout(lengthRow);
    rows->addLayout(widthRow);
    rows->addLayout(heightRow);
    rows->addLayout(flagRow);
    rows->addLayout(buttonRow);
    setLayout(rows);
    setWindowTitle(tr("墙体属性修改"));
    // Comes after setLayout, since the hint is worked out from the rows; the width stays free.
    setFixedHeight(sizeHint().height());
}

WMDialog::~WMDialog() = default;

// A width of 24 cm is stored and shown as 240. The members are set directly because setText emits
// textChanged only when the text differs.
void WMDialog::setValues(int lengthCm, int widthCm, int heightCm, bool loadBearing)
{
    length = lengthCm * 10;
    width = widthCm * 10;
    height = heightCm * 10;
    lengthEdit->setText(QString::number(length));
    widthEdit->setText(QString::number(width));
    heightEdit->setText(QString::number(height));
    if (loadBearing)
        loadBearingCheck->setChecked(true);
}

void WMDialog::lengthChanged(const QString& text)
{
    takeNumber(text, length);
}

void WMDialog::heightChanged(const QString& text)
{
    takeNumber(text, height);
}

void WMDialog::widthChanged(const QString& text)
{
    takeNumber(text, width);
}

void WMDialog::modifyButtonClicked()
{
    // With direct connections the receivers run in this order, before the dialog closes. A length
    // of 2405 mm goes out as 240 cm.
    emit changeWallLength(length / 10);
    emit changeWallWidth(width / 10, widthAllCheck->isChecked());
    emit changeWallHeight(height / 10, heightAllCheck->isChecked());
    emit changeWallFlag(loadBearingCheck->isChecked());
    // Zero is QDialog::Rejected, so a caller learns of the change from the signals, not from the
    // dialog's result.
    done(0);
}
