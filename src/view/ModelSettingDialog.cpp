/*
 * Builds a form of three size fields and turns OK into a single rescale of one piece of furniture.
 * setupUi creates the widgets without texts, and retranslateUi then finds the labels by object
 * name and fills them in, so the names in both must match. On OK, accept reads the fields,
 * largestSizeCm reduces them to one size in centimetres and rescalePiece applies it under the
 * document lock. The dialog keeps a plain pointer to the piece and does not delete it, so the
 * piece must outlive its use here.
 */
#include "view/ModelSettingDialog.h"

#include "Scene/DocumentLock.h"
#include "Scene/Furniture.h"

#include <QDebug>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace {

// The family the form names; the system's Chinese font stands in where it is missing.
const char* const kFormFont = "SimSun-ExtB";

// Leaves the label empty: the object name is the key by which retranslateUi finds it.
QLabel* formLabel(QWidget* parent, const char* name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setFont(QFont(QLatin1String(kFormFont)));
    return label;
}

QLineEdit* sizeEdit(QWidget* parent, const char* name)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setFont(QFont(QLatin1String(kFormFont)));
    edit->setContextMenuPolicy(Qt::NoContextMenu);
    // A hint to input methods only: any text can be typed.
    edit->setInputMethodHints(Qt::ImhDigitsOnly);
    return edit;
}

} // namespace

ModelSettingDialog::ModelSettingDialog(QWidget* parent, CFurniture* piece)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), m_piece(piece)
{
    // The order matters: the texts need the labels, and the lines after them need the button box,
    // all of which setupUi creates.
    setupUi();
    retranslateUi();
    buttonBox->button(QDialogButtonBox::Ok)->setText(tr("确定"));
    buttonBox->button(QDialogButtonBox::Cancel)->setText(tr("取消"));
    connect(buttonBox, &QDialogButtonBox::accepted, this, &ModelSettingDialog::accept);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &ModelSettingDialog::reject);
}

ModelSettingDialog::~ModelSettingDialog() = default;

void ModelSettingDialog::setupUi()
{
    setObjectName(QStringLiteral("ModelSettingDialog"));
    resize(285, 141);
    auto* outer = new QGridLayout(this);
    outer->setObjectName(QStringLiteral("gridLayout_2"));
    auto* grid = new QGridLayout();
    grid->setObjectName(QStringLiteral("gridLayout"));

    QLabel* lengthLabel = formLabel(this, "lengthLabel");
    QLabel* widthLabel = formLabel(this, "widthLabel");
    QLabel* heightLabel = formLabel(this, "heightLabel");
    lengthEdit = sizeEdit(this, "lengthEdit");
    widthEdit = sizeEdit(this, "widthEdit");
    heightEdit = sizeEdit(this, "heightEdit");
    lengthLabel->setBuddy(lengthEdit);
    widthLabel->setBuddy(widthEdit);
    heightLabel->setBuddy(heightEdit);
    const char* const units[3] = {"unitLaebel1", "unitLaebel1_2", "unitLaebel1_3"};
    QLabel* const labels[3] = {lengthLabel, widthLabel, heightLabel};
    QLineEdit* const edits[3] = {lengthEdit, widthEdit, heightEdit};
    // The three arrays run in parallel, so row 0 is length, row 1 width and row 2 height, each
    // with its caption, field and unit.
    for (int row = 0; row < 3; ++row) {
        grid->addWidget(labels[row], row, 0);
        grid->addWidget(edits[row], row, 1);
        grid->addWidget(formLabel(this, units[row]), row, 2);
    }
    grid->addWidget(formLabel(this, "proLabel"), 3, 0);
    grid->addWidget(formLabel(this, "hintLabel"), 3, 1);

    buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    buttonBox->setFont(QFont(QLatin1String(kFormFont)));
    buttonBox->setCenterButtons(false);
    outer->addLayout(grid, 1, 0);
    outer->addWidget(buttonBox, 2, 0);

    setTabOrder(lengthEdit, widthEdit);
    setTabOrder(widthEdit, heightEdit);
    setTabOrder(heightEdit, buttonBox);
}

void ModelSettingDialog::retranslateUi()
{
    setWindowTitle(tr("模型参数设置对话框"));
    const std::pair<const char*, QString> texts[] = {
        {"lengthLabel", tr("最大长度")},    {"widthLabel", tr("最大宽度")},   {"heightLabel", tr("最大高度")},
        {"unitLaebel1", tr("单位:毫米")},   {"unitLaebel1_2", tr("单位:毫米")}, {"unitLaebel1_3", tr("单位:毫米")},
        {"proLabel", tr("提示：")},         {"hintLabel", tr("填写模型真实大小")},
    };
    // A name without a matching label is skipped silently, so a misspelt one shows up only as an
    // empty label.
    for (const auto& [name, text] : texts)
        if (auto* label = findChild<QLabel*>(QLatin1String(name)))
            label->setText(text);
}

// Sizes of 2000, 900 and 750 mm give 200 cm. The lower limit of 0.1 applies when no size is above
// zero and keeps the scale factor positive.
float ModelSettingDialog::largestSizeCm(float length, float width, float height)
{
    const float m = std::max({length, width, height}) / 10.0f;
    return m > 0.0f ? m : 0.1f;
}

void ModelSettingDialog::accept()
{
    bool okWidth = false, okHeight = false, okLength = false;
    // toFloat reads numbers in the C locale whatever the system's language: "1200.5" converts,
    // while "1,200" and an empty field fail. One failed field is enough to keep the dialog open.
    const float width = widthEdit->text().toFloat(&okWidth);
    const float height = heightEdit->text().toFloat(&okHeight);
    const float length = lengthEdit->text().toFloat(&okLength);
    if (!okWidth || !okHeight || !okLength)
        return;
    const float m = largestSizeCm(length, width, height);
    qDebug().noquote() << "max = " << m;
    // A piece that cannot be scaled is only logged; the dialog still closes as accepted.
    if (!rescalePiece(m))
        qInfo("Model size: no furniture with a size to scale; nothing changed");
    QDialog::accept();
}

bool ModelSettingDialog::rescalePiece(float largestCm)
{
    if (!m_piece)
        return false;
    // Taken before the first read of the piece and held to the return, so the scale, box, height
    // and transform change as one step for others using this lock.
    DocumentLock lock;
    CFurniture& piece = *m_piece;
    float current = piece.modelScale;
    // Written as a negated comparison so that NaN is caught too; `current <= 0` would let it
    // through to the division.
    if (!(current > 0.0f)) {
        // No scale to go by: the mesh's own largest extent is its size.
        current = std::max({piece.boxWidth(), piece.boxHeight(), piece.boxDepth()});
        if (!(current > 0.0f))
            return false;
    }
    // A piece now 100 cm at its largest and asked to be 200 cm gets a factor of 2.
    const float factor = largestCm / current;
    // The picker moves and turns the object's transform: take it back first, so that the
    // new transform keeps where the piece stands.
    piece.syncFromTransform();
    piece.setScale(factor);
    // Must come before the next line, which takes the new height from the box: a height of 80 with
    // its centre at 0 puts y at 40.5. updateTransform follows once y is set.
    piece.rebuildBoundingBox();
    piece.y = double(piece.boxHeight()) / 2.0 + double(piece.boxCenter().y) + 0.5;
    piece.updateTransform();
    // Recorded so that the next rescale starts from this size; entering the same sizes again then
    // gives a factor of 1.
    piece.modelScale = largestCm;
    return true;
}

void ModelSettingDialog::reject()
{
    qDebug("reject");
    QDialog::reject();
}
