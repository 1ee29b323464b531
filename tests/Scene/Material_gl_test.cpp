/*
 * Checks what materials and lights send to fixed-function OpenGL by reading the state back from
 * the context. Each test sets up a MATERIAL3D or CLight, calls its apply method and queries the
 * colours, switches and bindings that result; one also draws a quad and samples pixels. The
 * fixture supplies the context, a texture manager and a temporary working folder with one picture
 * in it.
 */
#include "support/GLTestFixture.h"

#include "texture/Texture.h"
#include "texture/TextureMan.h"
#include "support/TestPictures.h"
#include "Scene/Light.h"
#include "Scene/Material.h"
#include "platform/WorkingFolder.h"
#include "math/COLOR.h"

#include <QTemporaryDir>

namespace {

// Wraps the array so that it can be returned by value.
struct Rgba
{
    float v[4];
};

// The face must be GL_FRONT or GL_BACK, since the query does not accept both at once. The values
// start at -1, so a query that fails and writes nothing is not mistaken for a colour.
Rgba material(GLenum face, GLenum term)
{
    Rgba c{{-1, -1, -1, -1}};
    glGetMaterialfv(face, term, c.v);
    return c;
}

void expectRgba(const Rgba& c, float r, float g, float b, float a, const char* what)
{
    EXPECT_FLOAT_EQ(c.v[0], r) << what;
    EXPECT_FLOAT_EQ(c.v[1], g) << what;
    EXPECT_FLOAT_EQ(c.v[2], b) << what;
    EXPECT_FLOAT_EQ(c.v[3], a) << what;
}

class MaterialGLTest : public GLTestFixture
{
protected:
    void SetUp() override
    {
        // The base goes first because it sets up the GL context.
        GLTestFixture::SetUp();
        ASSERT_TRUE(m_dir.isValid());
        // g_currentDir is a global, so the old value is kept for TearDown() to put back.
        m_savedDir = g_currentDir;
        g_currentDir = m_dir.path();
        // Textures are asked for by bare name and looked up in model/texture under the working
        // folder.
        testpictures::writeTwoTone(m_dir.filePath("model/texture/tile.png"), 16, 16, Qt::red, Qt::blue);
    }
    void TearDown() override
    {
        // Deleting GL textures needs a current context, and a test may have ended without one. The
        // textures must therefore go before the base class takes the context down.
        m_gl.makeCurrent();
        m_textures.releaseAll();
        g_currentDir = m_savedDir;
        GLTestFixture::TearDown();
    }

    QTemporaryDir m_dir;
    QString m_savedDir;
    CTextureMan m_textures;
};

} // namespace

TEST_F(MaterialGLTest, OpaqueMaterialStaysOpaqueAfterApply)
{
    MATERIAL3D m;
    m.setAmbient(0.1f, 0.2f, 0.3f);
    m.setDiffuse(0.4f, 0.5f, 0.6f);
    m.setSpecular(0.7f, 0.8f, 0.9f);
    // The percentage is really opacity: 100 gives alpha 1.0, and 40 below gives 0.4.
    m.setTransparencyPercent(100); // as the 3DS reader passes an opaque material
    m.apply();
    for (GLenum face : {GLenum(GL_FRONT), GLenum(GL_BACK)}) {
        expectRgba(material(face, GL_AMBIENT), 0.1f, 0.2f, 0.3f, 1.0f, "ambient");
        expectRgba(material(face, GL_DIFFUSE), 0.4f, 0.5f, 0.6f, 1.0f, "diffuse");
        expectRgba(material(face, GL_SPECULAR), 0.7f, 0.8f, 0.9f, 1.0f, "specular");
        GLfloat shininess = 0;
        glGetMaterialfv(face, GL_SHININESS, &shininess);
        // apply() multiplies the stored shininess by 128, the largest value GL accepts. An unset
        // one gives 128, and 0.25 below gives 32.
        EXPECT_FLOAT_EQ(shininess, 128.0f);
    }
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    GLint shade = 0;
    glGetIntegerv(GL_SHADE_MODEL, &shade);
    EXPECT_EQ(shade, GL_SMOOTH);

    m.setTransparencyPercent(40);
    m.setShininess(0.25f);
    m.apply();
    expectRgba(material(GL_FRONT, GL_DIFFUSE), 0.4f, 0.5f, 0.6f, 0.4f, "40 per cent");
    // The percentage sets the alpha of the ambient term as well, not just of the diffuse one.
    EXPECT_FLOAT_EQ(material(GL_FRONT, GL_AMBIENT).v[3], 0.4f);
    GLfloat shininess = 0;
    glGetMaterialfv(GL_FRONT, GL_SHININESS, &shininess);
    EXPECT_FLOAT_EQ(shininess, 32.0f);
    EXPECT_TRUE(drainErrors().empty());
}

TEST_F(MaterialGLTest, ApplyColorsUsesTheStoredAlphas)
{
    MATERIAL3D m;
    // The colour channels are given from 0 to 255 but the alpha from 0 to 1, so 128 reads back as
    // 128 / 255.
    m.setDiffuseColor(COLOR(255, 128, 0, 0.5f));
    m.setShininess(20.0f);
    m.applyColors();
    expectRgba(material(GL_FRONT, GL_DIFFUSE), 1.0f, 128.0f / 255.0f, 0.0f, 0.5f, "diffuse");
    expectRgba(material(GL_BACK, GL_AMBIENT), 0.6f, 0.6f, 0.6f, 1.0f, "ambient");
    GLfloat shininess = 0;
    glGetMaterialfv(GL_FRONT, GL_SHININESS, &shininess);
    // Unlike apply(), applyColors() passes the shininess on unscaled.
    EXPECT_FLOAT_EQ(shininess, 20.0f);
}

TEST_F(MaterialGLTest, DefaultMaterial)
{
    // Switched on first, so that finding it off afterwards shows that the default material did it.
    glEnable(GL_TEXTURE_2D);
    applyDefaultMaterial();
    expectRgba(material(GL_FRONT, GL_AMBIENT), 0.2f, 0.2f, 0.2f, 1.0f, "ambient");
    expectRgba(material(GL_BACK, GL_DIFFUSE), 0.8f, 0.8f, 0.8f, 1.0f, "diffuse");
    expectRgba(material(GL_FRONT, GL_SPECULAR), 0.0f, 0.0f, 0.0f, 1.0f, "specular");
    GLfloat shininess = 0;
    glGetMaterialfv(GL_FRONT, GL_SHININESS, &shininess);
    // This is 0.2 x 128.
    EXPECT_FLOAT_EQ(shininess, 25.6f);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
}

TEST_F(MaterialGLTest, TexturedMaterialDrawsItsPictureUpright)
{
    m_gl.doneCurrent(); // asked for off the GL thread's context, as loaders do
    MATERIAL3D m;
    m.setTexture("tile.png");
    ASSERT_TRUE(m_gl.makeCurrent());
    ASSERT_NE(m.textureObject, nullptr);
    // With no context current, the texture object exists but has no GL name yet. It has one by the
    // time apply() has bound it.
    EXPECT_EQ(m.textureObject->getTextureId(), CTexture::kNoId);

    m.apply();
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(GLuint(bound), m.textureObject->getTextureId());

    // A quad over the whole view with the picture's bottom at the bottom.
    glDisable(GL_LIGHTING);
    // The texture is multiplied by the current colour by default, so white with lighting off
    // leaves the picture's colours unchanged.
    glColor3f(1, 1, 1);
    // With both matrices at identity, the corners at -1 and 1 are the edges of the view.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex2f(-1, -1);
    glTexCoord2f(1, 0);
    glVertex2f(1, -1);
    glTexCoord2f(1, 1);
    glVertex2f(1, 1);
    glTexCoord2f(0, 1);
    glVertex2f(-1, 1);
    glEnd();
    // The samples lie in the middle of each half, well away from the border where filtering could
    // mix the two colours.
    EXPECT_EQ(pixel(width() / 2, height() / 4), qRgba(0, 0, 255, 255));
    EXPECT_EQ(pixel(width() / 2, height() * 3 / 4), qRgba(255, 0, 0, 255));
    saveImage("material_textured_quad");
    EXPECT_TRUE(drainErrors().empty());
    // Released while the context is still current.
    m.releaseTexture();
}

TEST_F(MaterialGLTest, UnloadableTextureEnablesTexturingAndBindsNothing)
{
    MATERIAL3D m;
    m.setTexture("missing.png");
    ASSERT_EQ(m.textureObject, nullptr);
    // Nothing is bound beforehand, so a 0 afterwards means that apply() bound no texture of its
    // own.
    glBindTexture(GL_TEXTURE_2D, 0);
    m.apply();
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    // Starts at -1 so that a failed query does not pass for "nothing bound".
    GLint bound = -1;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(bound, 0);
}

TEST_F(MaterialGLTest, LightApplyReadsBack)
{
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity(); // GL keeps the position in eye coordinates
    CLight light;
    light.setLightId(GL_LIGHT2);
    light.setAmbient(0.1f, 0.2f, 0.3f);
    light.setDiffuse(0.4f, 0.5f, 0.6f);
    const float specular[3] = {0.7f, 0.8f, 0.9f};
    light.setSpecularv(specular);
    // A fourth component of 0 makes this a directional light; the default light below has 1 and so
    // sits at a point.
    light.setPosition(100.0f, 200.0f, -50.0f, 0.0f);
    // Switched off first, so that apply() must be what enables it. Light 0 has to stay off, as
    // only the light's own number may be touched.
    glDisable(GL_LIGHT2);
    light.apply();
    EXPECT_TRUE(glIsEnabled(GL_LIGHT2));
    EXPECT_FALSE(glIsEnabled(GL_LIGHT0));
    Rgba c;
    glGetLightfv(GL_LIGHT2, GL_AMBIENT, c.v);
    expectRgba(c, 0.1f, 0.2f, 0.3f, 1.0f, "ambient");
    glGetLightfv(GL_LIGHT2, GL_DIFFUSE, c.v);
    expectRgba(c, 0.4f, 0.5f, 0.6f, 1.0f, "diffuse");
    glGetLightfv(GL_LIGHT2, GL_SPECULAR, c.v);
    expectRgba(c, 0.7f, 0.8f, 0.9f, 1.0f, "specular");
    glGetLightfv(GL_LIGHT2, GL_POSITION, c.v);
    expectRgba(c, 100.0f, 200.0f, -50.0f, 0.0f, "position");

    const CLight defaults; // light 0 with the default terms
    defaults.apply();
    EXPECT_TRUE(glIsEnabled(GL_LIGHT0));
    glGetLightfv(GL_LIGHT0, GL_SPECULAR, c.v);
    // GL itself starts light 0 with a specular term of 1, so reading 0.5 shows that the default
    // was really sent.
    expectRgba(c, 0.5f, 0.5f, 0.5f, 1.0f, "default specular");
    glGetLightfv(GL_LIGHT0, GL_POSITION, c.v);
    expectRgba(c, 0.0f, 0.0f, 0.0f, 1.0f, "default position");
    EXPECT_TRUE(drainErrors().empty());
}
