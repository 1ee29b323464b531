#include "view/FurnitureMoves.h"

#include "camera/Camera.h"

#include <gtest/gtest.h>

// Widget points of scene points: x to the right, y down, truncated; a point in the eye's
// plane has none.
TEST(FurnitureMovesProjection, ScenePointsLandOnTheWidgetWithRowsGrowingDownwards)
{
    // An orthographic view of x -400..400 and y -300..300 (identity model-view).
    MATRIX44 ortho;
    ortho.entries[0] = 1.0f / 400.0f;
    ortho.entries[5] = 1.0f / 300.0f;
    ortho.entries[10] = -1.0f / 1000.0f;
    const MATRIX44 identity;
    struct Case {
        VECTOR3D point;
        QPoint expected;
    };
    const Case cases[] = {
        {VECTOR3D(0, 0, 0), QPoint(400, 300)},
        {VECTOR3D(-400, 300, 0), QPoint(0, 0)},
        {VECTOR3D(200, -150, 0), QPoint(600, 450)},
        {VECTOR3D(0.9f, -0.9f, 0), QPoint(400, 300)},  // truncated, not rounded
        {VECTOR3D(600, 0, 0), QPoint(1000, 300)},      // off the view: still a point
    };
    for (const Case& c : cases) {
        QPoint out(-1, -1);
        EXPECT_TRUE(FurnitureMoves::projectToWidget(c.point, ortho, identity, 800, 600, out));
        EXPECT_EQ(out, c.expected) << c.point.x << "," << c.point.y;
    }
}

TEST(FurnitureMovesProjection, APointInTheEyesPlaneKeepsTheLastScreenPoint)
{
    // A perspective camera at (0, 0, 500) looking at the origin: w is the distance ahead.
    MATRIX44 perspective;
    perspective.setZero();
    perspective.entries[0] = 1.0f;
    perspective.entries[5] = 1.0f;
    perspective.entries[10] = -1.0f;
    perspective.entries[11] = -1.0f;
    perspective.entries[14] = -2.0f;
    const MATRIX44 view =
        CCamera::lookAtMatrix(VECTOR3D(0, 0, 500), VECTOR3D(0, 0, 0), VECTOR3D(0.0f, 1.0f, 0.0f));
    QPoint out(7, 9);
    EXPECT_FALSE(FurnitureMoves::projectToWidget(VECTOR3D(120, 40, 500), perspective, view, 800, 600, out));
    EXPECT_EQ(out, QPoint(7, 9));
    EXPECT_TRUE(FurnitureMoves::projectToWidget(VECTOR3D(0, 0, 0), perspective, view, 800, 600, out));
    EXPECT_EQ(out, QPoint(400, 300));
}
