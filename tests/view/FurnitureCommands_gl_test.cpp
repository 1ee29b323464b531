#include "FurniturePieces.h"
#include "HouseEditorFixture.h"
#include "EditorScreenPoint.h"

#include "camera/Camera.h"
#include "picking/Collision.h"
#include "view/FurnitureCommands.h"
#include "view/GLWidget.h"
#include "view/GLWidgetBindings.h"
#include "view/GroundSlabView.h"
#include "view/ModelSettingDialog.h"
#include "view/MyFloatUI.h"
#include "view/ObjectPicker.h"
#include "view/ViewFloatPanels.h"
#include "support/RequestedFrames.h"

#include <GL/glu.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

using namespace furniture_fixtures;

namespace {

MaterialInfo product(const QString& id, int count)
{
    MaterialInfo item;
    item.id = id;
    item.name = QStringLiteral("椅子") + id;
    item.categoryname = QStringLiteral("家具");
    item.count = count;
    item.area = 1.0;
    return item;
}

// Pieces booked under a product number in the house's bill of models (0 when absent).
int booked(const CHouse* house, const QString& id)
{
    for (const MaterialInfo& record : house->modelBill.items())
        if (record.id == id)
            return record.count;
    return 0;
}

} // namespace

class FurnitureCommandsTest : public HouseEditorFixture
{
protected:
    // A chair booked in the bill as a drop books it, and selected.
    CFurniture* bookedChair(float x, float z, const QList<MaterialInfo>& items)
    {
        CFurniture* chair = block(house, 50, 90, 50, x, z);
        chair->setModelPath(QStringLiteral("./model/2000002/2000002.3DS"));
        chair->usageItems = items;
        house->modelBill.add(items);
        return chair;
    }
};

TEST_F(FurnitureCommandsTest, ACopyStandsFiftyFurtherInXAndZAndIsBookedWhileTheOriginalStaysSelected)
{
    CFurniture* chair = bookedChair(120, -40, {product("2000002", 1), product("2000009", 2)});
    chair->setRotation(0, 30, 0);
    chair->modelScale = 90.0f;
    g_sceneMan->setSelectedObject(chair);
    house->selection = chair;
    const int usesBefore = g_modelUseCounts.value(chair->getModelPath());

    CFurniture* copy = FurnitureCommands::copySelected();
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, chair);
    EXPECT_FLOAT_EQ(copy->positionX(), 170.0f);
    EXPECT_FLOAT_EQ(copy->positionZ(), 10.0f);
    EXPECT_FLOAT_EQ(copy->rotationY(), 30.0f);
    EXPECT_EQ(copy->getCategory(), CategoryFurniture);
    EXPECT_EQ(copy->getModelPath(), chair->getModelPath());
    EXPECT_EQ(g_modelUseCounts.value(chair->getModelPath()), usesBefore + 1);
    // Same mesh and size; the size dialog sees the copy's size as the original's.
    EXPECT_EQ(copy->vertices, chair->vertices);
    EXPECT_FLOAT_EQ(copy->boxWidth(), chair->boxWidth());
    EXPECT_FLOAT_EQ(copy->modelScale, 90.0f);
    // In the house and the drawing list, and booked: the bill grows by its records.
    EXPECT_TRUE(house->furniture.contains(copy));
    const std::list<CObject*> listed = g_sceneMan->objects();
    EXPECT_NE(std::find(listed.begin(), listed.end(), copy), listed.end());
    EXPECT_EQ(booked(house, "2000002"), 2);
    EXPECT_EQ(booked(house, "2000009"), 4);
    // The selection stays on the original.
    EXPECT_EQ(g_sceneMan->getSelectedObject(), chair);
    EXPECT_EQ(house->selection, chair);
    // A second copy comes from the original again.
    CFurniture* second = FurnitureCommands::copySelected();
    ASSERT_NE(second, nullptr);
    EXPECT_FLOAT_EQ(second->positionX(), 170.0f);
    EXPECT_EQ(booked(house, "2000002"), 3);
    EXPECT_EQ(house->furniture.size(), 3);
}

TEST_F(FurnitureCommandsTest, NothingOrSomethingElseSelectedCopiesAndDeletesNothing)
{
    CFurniture* chair = bookedChair(0, 0, {product("2000002", 1)});
    CWall* w = wall(-300, 200, 300, 200);
    struct Case {
        const char* what;
        CObject* selected;
    };
    const Case cases[] = {{"nothing", nullptr}, {"a wall", w}};
    for (const Case& c : cases) {
        g_sceneMan->setSelectedObject(c.selected);
        EXPECT_EQ(FurnitureCommands::copySelected(), nullptr) << c.what;
        EXPECT_FALSE(FurnitureCommands::deleteSelected()) << c.what;
        EXPECT_EQ(house->furniture.size(), 1) << c.what;
        EXPECT_EQ(booked(house, "2000002"), 1) << c.what;
    }
    g_sceneMan->setSelectedObject(nullptr);
    EXPECT_TRUE(house->furniture.contains(chair));
}

TEST_F(FurnitureCommandsTest, DeletingSubtractsExactlyThePiecesOwnRecords)
{
    // A sofa and two chairs share one product number; the chair brings a second product.
    CFurniture* sofa = bookedChair(-200, 0, {product("2000002", 1)});
    CFurniture* chair = bookedChair(0, 0, {product("2000002", 1), product("2000009", 3)});
    CFurniture* other = bookedChair(200, 0, {product("2000002", 1)});
    const QString path = chair->getModelPath();
    const int usesBefore = g_modelUseCounts.value(path);
    CObjectPicker picker;
    picker.setView(&view);
    view.lookFrom(VECTOR3D(0, 600, 1200), VECTOR3D(0, 0, 0));
    QMouseEvent on = press(view.toWidget(0, 90, 0));
    ASSERT_TRUE(picker.handleMouseEvent(&on, nullptr, nullptr));
    ASSERT_EQ(picker.selected(), chair);

    EXPECT_TRUE(FurnitureCommands::deleteSelected());
    EXPECT_EQ(booked(house, "2000002"), 2);
    EXPECT_EQ(booked(house, "2000009"), 0);
    EXPECT_EQ(house->furniture.size(), 2);
    EXPECT_TRUE(house->furniture.contains(sofa));
    EXPECT_TRUE(house->furniture.contains(other));
    const std::list<CObject*> listed = g_sceneMan->objects();
    EXPECT_EQ(std::find(listed.begin(), listed.end(), static_cast<CObject*>(chair)), listed.end());
    EXPECT_EQ(g_modelUseCounts.value(path), usesBefore - 1);
    // Nothing points at the piece any more.
    EXPECT_EQ(g_sceneMan->getSelectedObject(), nullptr);
    EXPECT_EQ(house->selection, nullptr);
    EXPECT_FALSE(picker.isSelected());
    EXPECT_EQ(picker.selected(), nullptr);
}

// The furniture panel in the running view: a press on a piece and the release show it;
// its buttons copy, delete and close.
class FurniturePanelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        session = std::make_unique<DocumentSession>();
        house = &session->house();
        view = std::make_unique<GLWidget>();
        view->resize(800, 600);
        view->show();
        ASSERT_TRUE(requestedframes::paint(*view, 3)) << "the view stopped painting";
        piece = block(house, 200, 100, 200, 0, 0);
        piece->usageItems = {product("2000001", 1)};
        house->modelBill.add(piece->usageItems);
    }
    void TearDown() override
    {
        // The design goes while its view still shows it, as the window closes its document
        // before its widgets go: the view's hook is what makes the process-wide picker let go
        // of a piece it still holds. A view gone first would leave the picker pointing at a
        // destroyed piece for the next test's view.
        if (view->context())
            view->makeCurrent();
        session.reset();
        if (view->context())
            view->doneCurrent();
        const CObjectPicker* picker = CObjectPicker::instance();
        EXPECT_NE(picker, nullptr);
        if (picker) {
            EXPECT_FALSE(picker->isSelected()) << "closing the design lets the held piece go";
            EXPECT_EQ(picker->selected(), nullptr);
        }
        view.reset();
        GroundSlabView::switchTo(0);
        g_sceneMan->getLights().clear();
    }
    // Where a scene point shows in the view.
    QPoint onScreen(double x, double y, double z) const
    {
        QPoint at;
        editorScreenPoint(*view, x, y, z, &at);
        return at;
    }
    // Presses on the piece and lets go: it is selected and the panel shows.
    void selectPiece()
    {
        const QPoint at = onScreen(piece->positionX(), 100, piece->positionZ());
        QTest::mousePress(view.get(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseRelease(view.get(), Qt::LeftButton, Qt::NoModifier, at);
        ASSERT_TRUE(requestedframes::paint(*view, 1)) << "the view stopped painting";
    }
    QPushButton* panelButton(const QString& tip) const
    {
        for (QPushButton* b : view->floatPanels().furniturePanel()->findChildren<QPushButton*>())
            if (b->toolTip() == tip)
                return b;
        return nullptr;
    }

    std::unique_ptr<DocumentSession> session;
    CHouse* house = nullptr;
    std::unique_ptr<GLWidget> view;
    CFurniture* piece = nullptr;
};

TEST_F(FurniturePanelTest, ThePanelShowsBesideTheReleaseAndItsButtonsCopyDeleteAndClose)
{
    selectPiece();
    ASSERT_EQ(g_sceneMan->getSelectedObject(), piece);
    MyFloatUI* panel = view->floatPanels().furniturePanel();
    ASSERT_TRUE(panel->isVisible());
    const QPoint released = onScreen(piece->positionX(), 100, piece->positionZ());
    EXPECT_EQ(panel->geometry(), QRect(released + QPoint(10, 4), QSize(80, 20)));

    QPushButton* copy = panelButton(QStringLiteral("复制"));
    QPushButton* remove = panelButton(QStringLiteral("删除"));
    QPushButton* close = panelButton(QStringLiteral("关闭"));
    ASSERT_TRUE(copy && remove && close);
    QTest::mouseClick(copy, Qt::LeftButton);
    ASSERT_EQ(house->furniture.size(), 2);
    CFurniture* twin = house->furniture.last();
    EXPECT_FLOAT_EQ(twin->positionX(), piece->positionX() + 50.0f);
    EXPECT_EQ(booked(house, "2000001"), 2);
    EXPECT_EQ(g_sceneMan->getSelectedObject(), piece);

    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(g_sceneMan->getSelectedObject(), piece) << "closing the panel keeps the selection";

    selectPiece();
    ASSERT_TRUE(panel->isVisible());
    // Pressed where both overlap, the copy (later in the list) is the one taken.
    EXPECT_EQ(g_sceneMan->getSelectedObject(), twin);
    QTest::mouseClick(remove, Qt::LeftButton);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(house->furniture.size(), 1);
    EXPECT_EQ(house->furniture.first(), piece);
    EXPECT_EQ(booked(house, "2000001"), 1);
    EXPECT_EQ(g_sceneMan->getSelectedObject(), nullptr);
    ASSERT_NE(CObjectPicker::instance(), nullptr);
    EXPECT_FALSE(CObjectPicker::instance()->isSelected());
}

TEST_F(FurniturePanelTest, TheModelSizeDialogOpensModallyOnTheSelectedPiece)
{
    piece->modelScale = 200.0f;
    const std::vector<float> before = piece->vertices;
    // Nothing selected: no dialog.
    bool opened = false;
    QTimer::singleShot(500, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            opened = true;
            modal->close();
        }
    });
    view->setModelParameter();
    QTest::qWait(700);
    EXPECT_FALSE(opened);

    selectPiece();
    ASSERT_EQ(g_sceneMan->getSelectedObject(), piece);
    QString title;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<ModelSettingDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        title = dialog->windowTitle();
        dialog->findChild<QLineEdit*>(QStringLiteral("lengthEdit"))->setText(QStringLiteral("1000"));
        dialog->findChild<QLineEdit*>(QStringLiteral("widthEdit"))->setText(QStringLiteral("600"));
        dialog->findChild<QLineEdit*>(QStringLiteral("heightEdit"))->setText(QStringLiteral("400"));
        auto* box = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        QTest::mouseClick(box->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    view->setModelParameter();
    EXPECT_EQ(title, QStringLiteral("模型参数设置对话框"));
    // 1000 mm is 100 cm on a piece 200 cm large: half its size.
    ASSERT_EQ(piece->vertices.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_FLOAT_EQ(piece->vertices[i], before[i] * 0.5f);
    EXPECT_FLOAT_EQ(piece->modelScale, 100.0f);
}

TEST_F(FurniturePanelTest, ANewDesignWhileAPieceIsHeldLeavesTheWheelToTheCamera)
{
    selectPiece();
    CObjectPicker* picker = CObjectPicker::instance();
    ASSERT_NE(picker, nullptr);
    ASSERT_EQ(picker->selected(), piece);
    ASSERT_EQ(g_sceneMan->getViewMode(), GLWidget::kStartViewMode) << "the wheel raises a held piece in 3D only";
    const QPoint over = onScreen(piece->positionX(), 100, piece->positionZ());

    // A new design empties the house under the view, in the view's context.
    view->makeCurrent();
    house->clear();
    view->doneCurrent();
    piece = nullptr;
    EXPECT_TRUE(house->furniture.isEmpty());
    EXPECT_FALSE(picker->isSelected());
    EXPECT_EQ(picker->selected(), nullptr);

    // Over where the piece stood, the wheel is the camera's again.
    CCamera* camera = g_sceneMan->getCurrentCamera();
    ASSERT_NE(camera, nullptr);
    const VECTOR3D before = camera->getEye();
    QWheelEvent wheel(QPointF(over), view->mapToGlobal(QPointF(over)), QPoint(), QPoint(0, 240), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view.get(), &wheel);
    ASSERT_TRUE(requestedframes::paint(*view, 3)) << "the view stopped painting";
    const VECTOR3D after = camera->getEye();
    EXPECT_FALSE(before.x == after.x && before.y == after.y && before.z == after.z);
}
