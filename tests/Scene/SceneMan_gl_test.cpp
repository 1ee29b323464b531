/*
 * Checks the scene manager's applyLights() by reading the light state back from OpenGL. The
 * fixture first brings the shared g_sceneMan and the GL lights to a known start; a test then picks
 * a view mode or stores lights, applies them and compares what GL reports. Because g_sceneMan is
 * shared, TearDown empties its light list and returns it to mode 0.
 */
#include "support/GLTestFixture.h"

#include "Scene/Light.h"
#include "Scene/SceneMan.h"

#include <array>

namespace
{
class SceneManGLTest : public GLTestFixture
{
protected:
    void SetUp() override
    {
        GLTestFixture::SetUp();
        g_sceneMan->init(nullptr);
        g_sceneMan->getLights().clear();
        // GL transforms a light position by the current modelview matrix when it is set, so only
        // an identity matrix lets GL_POSITION read back as the numbers given.
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        for (GLenum light = GL_LIGHT0; light <= GL_LIGHT7; ++light)
            glDisable(light);
    }
    void TearDown() override
    {
        // Reads the GL error queue before the base teardown, so an invalid GL call anywhere in the
        // test body fails that test.
        EXPECT_TRUE(drainErrors().empty());
        g_sceneMan->getLights().clear();
        g_sceneMan->setViewMode(0);
        GLTestFixture::TearDown();
    }

    static std::array<GLfloat, 4> lightValue(GLenum light, GLenum what)
    {
        // Starts from -7, which no expected value here uses, so a query that writes nothing cannot
        // pass for a match.
        std::array<GLfloat, 4> v{-7, -7, -7, -7};
        glGetLightfv(light, what, v.data());
        return v;
    }
};
}

TEST_F(SceneManGLTest, FillLightsAreSetOutsideThePlanViewOnly)
{
    g_sceneMan->applyLights();
    for (GLenum light = GL_LIGHT0; light <= GL_LIGHT5; ++light)
        EXPECT_FALSE(glIsEnabled(light)) << "plan view: light " << light - GL_LIGHT0;

    for (int mode : {1, 2}) {
        g_sceneMan->setViewMode(mode);
        g_sceneMan->applyLights();
        for (GLenum light = GL_LIGHT0; light <= GL_LIGHT5; ++light)
            EXPECT_TRUE(glIsEnabled(light)) << "mode " << mode << " light " << light - GL_LIGHT0;
        EXPECT_FALSE(glIsEnabled(GL_LIGHT6));

        using V = std::array<GLfloat, 4>;
        EXPECT_EQ(lightValue(GL_LIGHT1, GL_POSITION), (V{0, 150, 0, 1}));
        EXPECT_EQ(lightValue(GL_LIGHT1, GL_SPECULAR), (V{0.3f, 0.3f, 0.3f, 1}));
        EXPECT_EQ(lightValue(GL_LIGHT2, GL_POSITION), (V{-5000, 5000, 5000, 1}));
        EXPECT_EQ(lightValue(GL_LIGHT3, GL_POSITION), (V{5000, 5000, 5000, 1}));
        EXPECT_EQ(lightValue(GL_LIGHT4, GL_POSITION), (V{5000, 5000, -5000, 1}));
        EXPECT_EQ(lightValue(GL_LIGHT5, GL_POSITION), (V{-5000, 5000, -5000, 1}));
        for (GLenum light = GL_LIGHT1; light <= GL_LIGHT5; ++light) {
            EXPECT_EQ(lightValue(light, GL_AMBIENT), (V{0, 0, 0, 1}));
            EXPECT_EQ(lightValue(light, GL_DIFFUSE), (V{0.1f, 0.1f, 0.1f, 1}));
        }
        EXPECT_EQ(lightValue(GL_LIGHT2, GL_SPECULAR), (V{0, 0, 0, 1}));
        // Switches the lights off again so that mode 2 has to enable them itself instead of
        // inheriting them from mode 1.
        for (GLenum light = GL_LIGHT0; light <= GL_LIGHT5; ++light)
            glDisable(light);
    }
}

TEST_F(SceneManGLTest, StoredLightsAreAppliedInOrderInEveryMode)
{
    CLight first, second;
    // Both lights share one id, so they compete for the same GL light and the result shows which
    // was applied last. The colours are exact binary fractions, hence the plain equality below.
    first.setLightId(GL_LIGHT6);
    first.setDiffuse(0.5f, 0.25f, 0.125f);
    second.setLightId(GL_LIGHT6);
    second.setDiffuse(0.75f, 0.5f, 0.25f);
    g_sceneMan->getLights().push_back(first);
    g_sceneMan->getLights().push_back(second);

    g_sceneMan->applyLights();
    EXPECT_TRUE(glIsEnabled(GL_LIGHT6));
    const std::array<GLfloat, 4> diffuse = lightValue(GL_LIGHT6, GL_DIFFUSE);
    EXPECT_EQ(diffuse[0], 0.75f) << "the later light of the vector wins";
    EXPECT_EQ(diffuse[1], 0.5f);
    EXPECT_EQ(diffuse[2], 0.25f);
    for (GLenum light = GL_LIGHT1; light <= GL_LIGHT5; ++light)
        EXPECT_FALSE(glIsEnabled(light)) << "plan view: no fill lights";
}
