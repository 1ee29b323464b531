/*
 * Clears colour and stencil to known values and reads one pixel of each back.
 */
#include "support/GLTestFixture.h"

TEST_F(GLTestFixture, ClearsAndReadsBack)
{
    glClearColor(1, 0, 0, 1);
    glClearStencil(5);
    glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    EXPECT_EQ(pixel(3, 3), qRgba(255, 0, 0, 255));
    EXPECT_EQ(stencil(3, 3), 5);
}
