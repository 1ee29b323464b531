/*
 * Lays out the five buttons and connects each to a slot that works on the bound surface or on the
 * tile-laying dialog. setTarget() has to come first, since delete, copy and turn hand m_target to
 * SurfaceMaterial and ignore whether it still resolved. The panel holds at most one dialog,
 * through a QPointer that becomes null when the dialog is destroyed elsewhere.
 */
#include "view/TextureFloatUI.h"

#include "Scene/DocumentLock.h"
#include "Scene/House.h"
#include "view/Collocation.h"
#include "view/FloatButton.h"

#include <QHBoxLayout>
#include <QPushButton>

TextureFloatUI::TextureFloatUI(QWidget* parent) : QWidget(parent)
{
    copyBtn = makeFloatButton(this, tr("复制"), 3);
    turnBtn = makeFloatButton(this, tr("旋转"), 6);
    deleteBtn = makeFloatButton(this, tr("删除"), 4);
    collocationBtn = makeFloatButton(this, tr("拼花"), 5);
    cancelBtn = makeFloatButton(this, tr("关闭"), 2);
    auto* layout = new QHBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    for (QPushButton* b : {copyBtn, turnBtn, deleteBtn, collocationBtn, cancelBtn})
        layout->addWidget(b);
    setStyleSheet(QStringLiteral("QWidget{background-color:rgba(255, 255, 255, 255)}"));
    connect(copyBtn, &QPushButton::clicked, this, &TextureFloatUI::clickCopy);
    connect(turnBtn, &QPushButton::clicked, this, &TextureFloatUI::clickTurn);
    connect(deleteBtn, &QPushButton::clicked, this, &TextureFloatUI::clickDelete);
    connect(collocationBtn, &QPushButton::clicked, this, &TextureFloatUI::clickCollocation);
    connect(cancelBtn, &QPushButton::clicked, this, &TextureFloatUI::clickCancel);
}

TextureFloatUI::~TextureFloatUI()
{
    // The dialog is a window of its own, not a child: it goes with the panel.
    delete collocationDlg.data();
}

void TextureFloatUI::setPosition(int x, int y)
{
    panelPos = QPoint(x, y);
    setGeometry(x, y, 100, 20);
}

void TextureFloatUI::setTarget(int kind, int index, int side)
{
    m_target = SurfaceTarget::named(kind, index, side);
}

void TextureFloatUI::setMaterial(MaterialInfo info)
{
    m_texturePath = info.filePath;
    panelProduct = info;
}

Collocation* TextureFloatUI::collocationDialog() const
{
    return collocationDlg.data();
}

void TextureFloatUI::resetPanel()
{
    if (Collocation* dialog = collocationDlg.data()) {
        dialog->close();
        dialog->deleteLater();
    }
    // Cleared at once because the dialog lives on until its deferred deletion, and
    // collocationDialog() would still return it.
    collocationDlg = nullptr;
    m_texturePath.clear();
    hide();
}

void TextureFloatUI::clickDelete()
{
    lastButton = DeleteButton;
    SurfaceMaterial::remove(m_target);
    hide();
}

void TextureFloatUI::clickCopy()
{
    lastButton = CopyButton;
    SurfaceMaterial::copyIntoBrush(m_target);
    hide();
}

void TextureFloatUI::clickTurn()
{
    // The panel stays open and lastButton is unchanged, so repeated clicks keep turning: two
    // clicks make 90 degrees.
    SurfaceMaterial::turn(m_target);
}

void TextureFloatUI::clickCancel()
{
    lastButton = CloseButton;
    hide();
}

void TextureFloatUI::clickCollocation()
{
    hide();
    if (Collocation* old = collocationDlg.data()) {
        old->close();
        old->deleteLater();
    }
    collocationDlg = new Collocation(this);
    collocationDlg->show();
}

void TextureFloatUI::clickCreateSpliceShape()
{
    // Resetting comes first, so receivers of the signal find the dialog let go, the path empty and
    // the panel hidden. The position, target and product are kept for them to read.
    resetPanel();
    emit createSpliceShapeClicked();
}
