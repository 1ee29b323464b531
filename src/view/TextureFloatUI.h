#pragma once
#include "records/MaterialInfo.h"
#include "view/SurfaceMaterial.h"

#include <QPoint>
#include <QPointer>
#include <QString>
#include <QWidget>

class Collocation;
class QPushButton;

// The strip of five buttons the view shows beside a double-clicked floor or wall side that
// carries a material: delete the material, copy it into the brush, turn it by 45°, open the
// tile-laying dialog, close. One per view, a child of it.
//
// A confirmed pattern comes back through clickCreateSpliceShape(): the panel closes the
// dialog and emits createSpliceShapeClicked(), and the view lays the pattern at the panel's
// position.
class TextureFloatUI : public QWidget
{
    Q_OBJECT

public:
    // Codes of the button last used.
    enum Button : int { NoButton = 0, DeleteButton = 5, CloseButton = 6, CopyButton = 7 };

    explicit TextureFloatUI(QWidget* parent = nullptr);
    ~TextureFloatUI() override;

    // Places the panel's top-left corner at (x, y), 100 x 20.
    void setPosition(int x, int y);
    QPoint getPosition() const { return panelPos; }
    // The surface the commands act on (kind 0 wall side, 1 room floor; see SurfaceTarget).
    void setTarget(int kind, int index, int side);
    const SurfaceTarget& target() const { return m_target; }
    // The surface's first product; it also becomes the house's applied product.
    void setMaterial(MaterialInfo info);
    MaterialInfo getMaterial() const { return panelProduct; }
    QString texturePath() const { return m_texturePath; }
    int getLastButton() const { return lastButton; }
    void setLastButton(int button) { lastButton = button; }
    // The open tile-laying dialog, null when none.
    Collocation* collocationDialog() const;
    // Closes and lets go of the open dialog (released once control is back in the event
    // loop, as this may run inside the dialog's own signal), forgets the product path and
    // hides the panel.
    void resetPanel();

signals:
    void createSpliceShapeClicked();

public slots:
    void clickDelete();
    void clickCopy();
    void clickCollocation();
    void clickCancel();
    void clickCreateSpliceShape();
    void clickTurn();

private:
    QPushButton* deleteBtn = nullptr;
    QPushButton* copyBtn = nullptr;
    QPushButton* turnBtn = nullptr;
    QPushButton* collocationBtn = nullptr;
    QPushButton* cancelBtn = nullptr;
    int lastButton = NoButton;
    SurfaceTarget m_target;
    QPointer<Collocation> collocationDlg;
    QPoint panelPos;
    QString m_texturePath;
    MaterialInfo panelProduct;
};
