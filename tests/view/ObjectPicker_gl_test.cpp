/*
 * Sends mouse and wheel events straight to the object picker and checks which piece of furniture
 * it holds, using cubes placed in both the house and the scene. Aiming points are computed by
 * projecting a scene point through the test view, so they follow the camera set in SetUp. The
 * picker, the scene manager and the house each keep the selection, and the tests expect them to
 * agree after a pick. The return value tells whether the picker used the event or leaves it to the
 * camera.
 */
#include "HouseEditorFixture.h"

#include "Scene/Furniture.h"
#include "view/ObjectPicker.h"

#include <QMouseEvent>
#include <QWheelEvent>

namespace {

// A 100 cm cube standing at (x, z) as furniture in the drawing list, owned by the house.
CFurniture* cube(CHouse* house, float x, float z)
{
    auto* piece = new CFurniture();
    const float corners[8][3] = {{-50, 0, -50}, {50, 0, -50}, {50, 100, -50}, {-50, 100, -50},
                                 {-50, 0, 50},  {50, 0, 50},  {50, 100, 50},  {-50, 100, 50}};
    for (const auto& c : corners)
        piece->vertices.insert(piece->vertices.end(), {c[0], c[1], c[2]});
    // Two triangles for each of the six sides, as indices into the corners above.
    static const unsigned faces[12][3] = {{0, 1, 2}, {0, 2, 3}, {4, 6, 5}, {4, 7, 6}, {0, 4, 5}, {0, 5, 1},
                                          {3, 2, 6}, {3, 6, 7}, {0, 3, 7}, {0, 7, 4}, {1, 5, 6}, {1, 6, 2}};
    std::vector<unsigned>& list = piece->indexLists[MATERIAL3D()];
    for (const auto& f : faces)
        list.insert(list.end(), {f[0], f[1], f[2]});
    piece->setPosition(x, 0.0f, z);
    house->furniture.append(piece);
    g_sceneMan->addObject(piece);
    return piece;
}

QMouseEvent leftPress(QPoint at)
{
    // For a press, Qt reports the left button both as the cause of the event and among the buttons
    // held down.
    return QMouseEvent(QEvent::MouseButtonPress, QPointF(at), QPointF(at), Qt::LeftButton, Qt::LeftButton,
                       Qt::NoModifier);
}

} // namespace

class ObjectPickerTest : public HouseEditorFixture
{
protected:
    void SetUp() override
    {
        HouseEditorFixture::SetUp();
        picker.setView(&view);
        picker.setViewport(kWidth, kHeight, 4.0f, 1000.0f);
        // Seen from the front and above, cubes at x = -200 and 200 stand side by side, so neither
        // hides the other.
        view.lookFrom(VECTOR3D(0.0f, 600.0f, 1200.0f), VECTOR3D(0.0f, 0.0f, 0.0f));
    }
    void TearDown() override
    {
        // The scene and the house hold plain pointers to the piece, so both are reset before the
        // base fixture takes its turn.
        g_sceneMan->setSelectedObject(nullptr);
        house->selection = nullptr;
        HouseEditorFixture::TearDown();
    }

    CObjectPicker picker;
};

TEST_F(ObjectPickerTest, ALeftPressTakesHoldOfTheFurnitureUnderTheCursor)
{
    CFurniture* left = cube(house, -200.0f, 0.0f);
    CFurniture* right = cube(house, 200.0f, 0.0f);
    // The middle of the right cube's front face: half of its 100 height, and 50 forward of its
    // centre.
    QMouseEvent onRight = leftPress(view.toWidget(200.0, 50.0, 50.0));
    EXPECT_TRUE(picker.handleMouseEvent(&onRight, nullptr, nullptr));
    EXPECT_EQ(picker.selected(), right);
    EXPECT_EQ(g_sceneMan->getSelectedObject(), right);
    EXPECT_EQ(house->selection, right);
    EXPECT_GT(view.makeCurrentCalls, 0);

    // No release or empty press comes between, so the hold must pass directly from one cube to the
    // other.
    QMouseEvent onLeft = leftPress(view.toWidget(-200.0, 50.0, 50.0));
    EXPECT_TRUE(picker.handleMouseEvent(&onLeft, nullptr, nullptr));
    EXPECT_EQ(picker.selected(), left);

    // Held: the wheel is taken (and in the plan view moves nothing).
    g_sceneMan->setViewMode(0);
    const VECTOR3D before = left->position();
    QWheelEvent wheel(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    EXPECT_TRUE(picker.handleMouseEvent(nullptr, &wheel, nullptr));
    EXPECT_EQ(left->position().y, before.y);

    // A press on empty space lets go.
    QMouseEvent onNothing = leftPress(QPoint(5, 5));
    // The press returns false although it clears the selection, so the caller can still use it.
    EXPECT_FALSE(picker.handleMouseEvent(&onNothing, nullptr, nullptr));
    EXPECT_FALSE(picker.isSelected());
    EXPECT_EQ(g_sceneMan->getSelectedObject(), nullptr);
    // With nothing held the wheel goes on to the camera.
    EXPECT_FALSE(picker.handleMouseEvent(nullptr, &wheel, nullptr));
    EXPECT_TRUE(drainErrors().empty());
}

TEST_F(ObjectPickerTest, ClearingTheHouseLetsGoOfTheFurniture)
{
    cube(house, 0.0f, 0.0f);
    QMouseEvent onIt = leftPress(view.toWidget(0.0, 50.0, 50.0));
    // Without a hold at this point the checks after the clearing would prove nothing.
    ASSERT_TRUE(picker.handleMouseEvent(&onIt, nullptr, nullptr));
    // house->clear() reaches the picker only through this hook. The hook is not part of the
    // fixture and the lambda captures this, so it has to be taken out again before the fixture
    // goes.
    CHouse::viewHooks().clearPickerSelection = [this] { picker.clearSelection(); };
    house->clear();
    CHouse::viewHooks().clearPickerSelection = nullptr;
    EXPECT_FALSE(picker.isSelected());
    EXPECT_EQ(picker.selected(), nullptr);
}
