// Where dropped furniture lands: the house editor's sight-line drop points on real GL picks.
#include "HouseEditorFixture.h"

#include "Scene/Floor.h"

#include <GL/glu.h>

namespace {

class DropPositionTest : public HouseEditorFixture
{
protected:
    // Where the sight line through a widget point meets the plane y = height.
    CVector3 sightOnPlane(QPoint pos, double height) const
    {
        GLdouble mv[16], pr[16];
        for (int i = 0; i < 16; ++i) {
            mv[i] = view.modelView.entries[i];
            pr[i] = view.projection.entries[i];
        }
        GLint vp[4] = {0, 0, kWidth, kHeight};
        GLdouble a[3], b[3];
        const double wy = kHeight - pos.y();
        gluUnProject(pos.x(), wy, 0.0, mv, pr, vp, &a[0], &a[1], &a[2]);
        gluUnProject(pos.x(), wy, 1.0, mv, pr, vp, &b[0], &b[1], &b[2]);
        const double t = (height - a[1]) / (b[1] - a[1]);
        return CVector3(float(a[0] + t * (b[0] - a[0])), float(height), float(a[2] + t * (b[2] - a[2])));
    }
};

} // namespace

TEST_F(DropPositionTest, InTheOrbitViewTheGroundFloorGivesTheSightLinesPointOnThePlaneBelowIt)
{
    editor->enter3DView();
    view.lookFrom(VECTOR3D(100.0f, 700.0f, 1500.0f), VECTOR3D(0.0f, 0.0f, 0.0f));
    wall(-300, -200, 300, -200);
    drawFrame();
    // The eye the editor works with is the camera's.
    const CVector3 eye = editor->viewEye();
    EXPECT_NEAR(eye.x, 100.0, 0.05);
    EXPECT_NEAR(eye.y, 700.0, 0.05);
    EXPECT_NEAR(eye.z, 1500.0, 0.05);

    for (const QPoint at : {QPoint(400, 450), QPoint(150, 500), QPoint(700, 380)}) {
        CVector3 out(7.0f, 7.0f, 7.0f);
        EXPECT_EQ(editor->getDropPosition(at, &out, false), CHouseEditor::groundFloorName);
        const CVector3 expected = sightOnPlane(at, -1.0);
        EXPECT_NEAR(out.y, -1.0, 1e-3);
        EXPECT_NEAR(out.x, expected.x, 1.0) << at.x() << "," << at.y();
        EXPECT_NEAR(out.z, expected.z, 1.0) << at.x() << "," << at.y();
    }
}

TEST_F(DropPositionTest, WithNothingUnderTheCursorTheOutValueIsNeitherReadNorWritten)
{
    editor->enter3DView();
    view.lookFrom(VECTOR3D(0.0f, 700.0f, 1500.0f), VECTOR3D(0.0f, 0.0f, 0.0f));
    drawFrame();
    // No ceiling anywhere: a ceiling item finds none.
    CVector3 out(7.0f, 8.0f, 9.0f);
    EXPECT_EQ(editor->getDropPosition(QPoint(400, 300), &out, true), -1);
    EXPECT_EQ(out.x, 7.0f);
    EXPECT_EQ(out.y, 8.0f);
    EXPECT_EQ(out.z, 9.0f);
    // No floor at all (a house without its ground slab): nothing under the cursor.
    CFloor* slab = house->groundFloor;
    house->groundFloor = nullptr;
    EXPECT_LT(editor->getDropPosition(QPoint(400, 300), &out, false), 0);
    house->groundFloor = slab;
    EXPECT_EQ(out.x, 7.0f);
    EXPECT_EQ(out.z, 9.0f);
}

TEST_F(DropPositionTest, InThePlanViewThePointOnTheGroundPanelHasHeightZero)
{
    view.lookDownOn(-100.0, 700.0, -100.0);
    drawFrame();
    const QPoint at = view.toWidget(250.0, 0.0, 120.0);
    CVector3 out(7.0f, 7.0f, 7.0f);
    EXPECT_GT(editor->getDropPosition(at, &out, false), 0);
    EXPECT_EQ(out.y, 0.0f);
    EXPECT_NEAR(out.x, 250.0, 2.0);
    EXPECT_NEAR(out.z, 120.0, 2.0);
}
