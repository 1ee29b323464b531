/*
 * Checks the material and light value types: their defaults, colour setters, name handling, map
 * ordering, and how a material takes a texture by name and gives it back. The plain material tests
 * run without a texture manager, so setTexture stores only the name there. The fixture tests add a
 * CTextureMan and point the global g_currentDir at a temporary folder, so that names resolve to
 * pictures written below model/texture. A material does not give back its texture use when it goes
 * out of scope, so those tests release it themselves before the fixture empties the registry.
 */
#include "texture/Texture.h"
#include "texture/TextureMan.h"
#include "support/TestPictures.h"
#include "Scene/Light.h"
#include "Scene/Material.h"
#include "platform/WorkingFolder.h"
#include "records/MaterialInfo.h"
#include "math/COLOR.h"
#include "math/VECTOR3D.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace {

// Takes the array by reference, so only a float[4] compiles. EXPECT_FLOAT_EQ allows four units in
// the last place, which lets a quotient such as 51 / 255 match the literal 0.2f.
void expectTerm(const float (&term)[4], float r, float g, float b, float a, const char* what)
{
    EXPECT_FLOAT_EQ(term[0], r) << what;
    EXPECT_FLOAT_EQ(term[1], g) << what;
    EXPECT_FLOAT_EQ(term[2], b) << what;
    EXPECT_FLOAT_EQ(term[3], a) << what;
}

} // namespace

TEST(Material, EveryFieldStartsSet)
{
    const MATERIAL3D m;
    EXPECT_EQ(m.name, "defmat");
    EXPECT_EQ(m.texture, "");
    expectTerm(m.ambient, 0.6f, 0.6f, 0.6f, 1.0f, "ambient");
    expectTerm(m.diffuse, 1.0f, 1.0f, 1.0f, 1.0f, "diffuse");
    expectTerm(m.specular, 0.0f, 0.0f, 0.0f, 1.0f, "specular");
    expectTerm(m.emission, 0.0f, 0.0f, 0.0f, 1.0f, "emission");
    EXPECT_EQ(m.shininess(), 1.0f);
    // This is an opacity, so 1 means opaque and agrees with the alpha of 1 in the terms above.
    EXPECT_EQ(m.transparency(), 1.0f);
    EXPECT_EQ(m.repeatU, 1.0f);
    EXPECT_EQ(m.repeatV, 1.0f);
    EXPECT_EQ(m.textureIndex, 0);
    EXPECT_FALSE(m.hasTexture);
    EXPECT_EQ(m.textureObject, nullptr);
}

TEST(Material, ColourSetters)
{
    MATERIAL3D m;
    m.setDiffuseColor(COLOR(255, 128, 0, 0.5f));
    EXPECT_FLOAT_EQ(m.diffuse[0], 1.0f);
    // 128 / 255 is 0.501960..., and the literal holds only five decimals, hence the wider
    // tolerance.
    EXPECT_NEAR(m.diffuse[1], 0.50196f, 1e-5f);
    EXPECT_FLOAT_EQ(m.diffuse[2], 0.0f);
    EXPECT_FLOAT_EQ(m.diffuse[3], 0.5f); // the alpha is not divided
    // Channels are divided by 255: 51, 102 and 204 become 0.2, 0.4 and 0.8.
    m.setAmbientColor(COLOR(51, 102, 204, 1));
    expectTerm(m.ambient, 0.2f, 0.4f, 0.8f, 1.0f, "ambient colour");
    m.setSpecularColor(COLOR(0, 0, 255, 0.25f));
    expectTerm(m.specular, 0.0f, 0.0f, 1.0f, 0.25f, "specular colour");

    const float rgba[4] = {0.1f, 0.2f, 0.3f, 0.4f};
    m.setDiffusev(rgba);
    expectTerm(m.diffuse, 0.1f, 0.2f, 0.3f, 0.4f, "diffuse array");
    // The three-value setter also writes the alpha: it was 0.4 from the array above and goes back
    // to 1.
    m.setDiffuse(0.5f, 0.6f, 0.7f);
    expectTerm(m.diffuse, 0.5f, 0.6f, 0.7f, 1.0f, "diffuse");
    // The vector form resets the alpha too, from the 0.25 set with the colour to 1.
    m.setSpecularVector(VECTOR3D(0.3f, 0.2f, 0.1f));
    expectTerm(m.specular, 0.3f, 0.2f, 0.1f, 1.0f, "specular vector");
    m.setEmission(0.1f, 0.1f, 0.1f);
    expectTerm(m.emission, 0.1f, 0.1f, 0.1f, 1.0f, "emission");
    // The setter returns the value it replaces, here the default 1.
    EXPECT_EQ(m.setShininess(0.25f), 1.0f);
    EXPECT_EQ(m.shininess(), 0.25f);
}

TEST(Material, TransparencyIsAnOpacity)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        float percent;
        float opacity;
    };
    // The percentage is divided by 100 and held to 0..1, so 150 gives 1 and -20 gives 0. NaN
    // counts as opaque; it must not reach the alphas, where it would also break the next
    // comparison with the previous value.
    const Case cases[] = {{100, 1.0f}, {0, 0.0f}, {40, 0.4f}, {150, 1.0f}, {-20, 0.0f}, {nan, 1.0f}};
    MATERIAL3D m;
    float previous = 1.0f;
    for (const Case& c : cases) {
        // The return value is the opacity before the call, which chains the cases: the third call,
        // with 40, returns the 0 left by the second.
        EXPECT_EQ(m.setTransparencyPercent(c.percent), previous) << c.percent;
        EXPECT_FLOAT_EQ(m.transparency(), c.opacity) << c.percent;
        // The opacity is also written to the alpha of these three terms, so a later setter that
        // resets an alpha to 1 makes that term disagree with transparency().
        EXPECT_FLOAT_EQ(m.ambient[3], c.opacity) << c.percent;
        EXPECT_FLOAT_EQ(m.diffuse[3], c.opacity) << c.percent;
        EXPECT_FLOAT_EQ(m.specular[3], c.opacity) << c.percent;
        previous = m.transparency();
    }
}

TEST(Material, EquallyNamedMaterialsAreOneKey)
{
    MATERIAL3D wood;
    wood.setName("wood");
    wood.setDiffuse(1, 0, 0);
    MATERIAL3D woodAgain;
    woodAgain.setName("wood");
    woodAgain.setDiffuse(0, 0, 1);
    MATERIAL3D upper;
    upper.setName("Wood");

    std::map<MATERIAL3D, std::vector<int>> groups;
    groups[wood].push_back(1);
    groups[woodAgain].push_back(2);
    groups[upper].push_back(3);
    // Keys compare by name alone: the red and the blue "wood" fall into one group although their
    // colours differ, while "Wood" gets a group of its own.
    ASSERT_EQ(groups.size(), 2u);
    const auto it = groups.find(woodAgain);
    ASSERT_NE(it, groups.end());
    EXPECT_EQ(it->second, (std::vector<int>{1, 2}));
    EXPECT_EQ(it->first.diffuse[0], 1.0f); // the entry keeps the first material
    // Byte-wise order: upper case sorts first.
    EXPECT_EQ(groups.begin()->first.name, "Wood");
}

TEST(Material, LongNamesAreTruncatedSafely)
{
    struct Case
    {
        const char* what;
        std::string input;
        std::string expected;
    };
    const std::string x255(255, 'x');
    const std::string x254(254, 'x');
    // The limit is 255 bytes, not characters. In UTF-8 the character 墙 takes three bytes: after
    // 254 bytes it would end at byte 257, so the cut moves back to 254, while after 252 it ends
    // exactly at 255 and stays, and only "zz" is dropped.
    const Case cases[] = {
        {"short", "oak", "oak"},
        {"exactly 255", x255, x255},
        {"300 bytes", std::string(300, 'y'), std::string(255, 'y')},
        // A three-byte character across the cut is left out whole.
        {"character across the cut", x254 + "墙纸", x254},
        {"character ending at the cut", std::string(252, 'x') + "墙" + "zz", std::string(252, 'x') + "墙"},
    };
    for (const Case& c : cases) {
        MATERIAL3D m;
        m.setName(c.input.c_str());
        EXPECT_EQ(std::string(m.name), c.expected) << c.what;
        m.setTexture(c.input.c_str()); // no texture manager: the name alone
        EXPECT_EQ(std::string(m.texture), c.expected) << c.what;
    }
    MATERIAL3D m;
    // A null pointer is accepted and clears the text, replacing the default name.
    m.setName(nullptr);
    EXPECT_EQ(m.name, "");
    m.setTexture(nullptr);
    EXPECT_EQ(m.texture, "");
}

TEST(Material, TextureRepeatNeedsATextureName)
{
    MATERIAL3D m;
    m.setTextureRepeat(2.0f, 3.0f);
    // The outputs start at values the getter would not produce here, so the checks show that
    // without a texture name it writes only the flag and leaves u and v alone.
    bool has = true;
    float u = -1, v = -1;
    m.getTextureRepeat(has, u, v);
    EXPECT_FALSE(has);
    EXPECT_EQ(u, -1.0f);
    EXPECT_EQ(v, -1.0f);
    m.setTexture("missing.jpg"); // no manager: the name is kept all the same
    // The repeat set before there was a name was stored all along and is now reported.
    m.getTextureRepeat(has, u, v);
    EXPECT_TRUE(has);
    EXPECT_EQ(u, 2.0f);
    EXPECT_EQ(v, 3.0f);
}

namespace {

// Gives each test its own temporary working folder with one picture in it and its own texture
// manager.
class MaterialTextureTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_savedDir = g_currentDir;
        g_currentDir = m_dir.path();
        m_wood = testpictures::writePlain(m_dir.filePath("model/texture/wood.png"));
    }
    void TearDown() override
    {
        m_textures.releaseAll();
        // The folder is a global, so without this later tests in the same process would look in a
        // deleted directory.
        g_currentDir = m_savedDir;
    }

    // Declared before the manager and so destroyed after it: the picture files outlive the
    // textures' registry.
    QTemporaryDir m_dir;
    QString m_savedDir;
    QString m_wood;
    CTextureMan m_textures;
};

} // namespace

TEST_F(MaterialTextureTest, TextureIsTakenFromTheTextureFolder)
{
    MATERIAL3D m;
    m.setTexture("wood.png");
    ASSERT_NE(m.textureObject, nullptr);
    EXPECT_EQ(m.texture, "wood.png");
    EXPECT_EQ(m.textureObject->path(), m_wood);
    EXPECT_EQ(m.textureObject->useCount(), 2); // the registry's and the material's
    {
        const MATERIAL3D copy = m; // shares the texture without a use of its own
        EXPECT_EQ(copy.textureObject, m.textureObject);
        EXPECT_EQ(m.textureObject->useCount(), 2);
    }
    // The copy has been destroyed by now, and the count shows that it gave back no use. Of several
    // copies, only one may call releaseTexture.
    EXPECT_EQ(m.textureObject->useCount(), 2);
    m.releaseTexture();
    EXPECT_EQ(m.textureObject, nullptr);
    EXPECT_EQ(m.texture, "wood.png");
}

TEST_F(MaterialTextureTest, TextureIsTiledForTheProductApplied)
{
    MaterialInfo tile;
    tile.categoryname = QStringLiteral("墙地砖");
    tile.length = 600;
    tile.width = 300;
    MATERIAL3D m;
    m.setTexture("wood.png", &tile);
    ASSERT_NE(m.textureObject, nullptr);
    // The product's 600 by 300 becomes a tile of 60 by 30, a tenth of each size.
    EXPECT_EQ(m.textureObject->tileWidth(), 60);
    EXPECT_EQ(m.textureObject->tileHeight(), 30);
    m.releaseTexture();
    m.setTexture("wood.png", nullptr);
    ASSERT_NE(m.textureObject, nullptr);
    // Without a product the tile is 50 by 50, even though the same picture was tiled 60 by 30 just
    // before.
    EXPECT_EQ(m.textureObject->tileWidth(), 50);
    EXPECT_EQ(m.textureObject->tileHeight(), 50);
    m.releaseTexture();
}

TEST_F(MaterialTextureTest, TextureNamesFromFiles)
{
    testpictures::writePlain(m_dir.filePath("model/texture/sub/tile.png"));
    // This picture really exists where "..\outside.png" points, so that case proves a refusal and
    // not just a missing file. The absolute path below likewise names an existing picture.
    testpictures::writePlain(m_dir.filePath("model/outside.png"));
    testpictures::writePlain(m_dir.filePath("model/texture/墙纸.png"));
    testpictures::writePlain(m_dir.filePath("model/texture/地板.png"));
    struct Case
    {
        const char* what;
        std::string name;
        QString found; // empty: no texture
    };
    const Case cases[] = {
        {"backslash folder", "sub\\tile.png", m_dir.filePath("model/texture/sub/tile.png")},
        {"upper-case 8.3 name", "WOOD.PNG", m_wood},
        {"UTF-8 name", "墙纸.png", m_dir.filePath("model/texture/墙纸.png")},
        // Not valid UTF-8, so read as GB18030.
        {"GB18030 name", "\xb5\xd8\xb0\xe5.png", m_dir.filePath("model/texture/地板.png")},
        {"missing", "none.png", QString()},
        {"leaves the folder", "..\\outside.png", QString()},
        {"absolute", m_dir.filePath("model/texture/wood.png").toStdString(), QString()},
        {"drive letter", "C:\\wood.png", QString()},
        {"longer than any buffer", std::string(600, 'a') + ".png", QString()},
    };
    for (const Case& c : cases) {
        MATERIAL3D m;
        m.setTexture(c.name.c_str());
        if (c.found.isEmpty()) {
            EXPECT_EQ(m.textureObject, nullptr) << c.what;
            EXPECT_NE(m.texture[0], '\0') << c.what; // the name is kept
        } else {
            ASSERT_NE(m.textureObject, nullptr) << c.what;
            EXPECT_EQ(m.textureObject->path(), c.found) << c.what;
            // Needed in every round, since the material's end does not return its use.
            m.releaseTexture();
        }
    }
}

TEST_F(MaterialTextureTest, EmptyNameDropsTheTexture)
{
    MATERIAL3D m;
    m.setTexture("wood.png");
    // Kept in a local because the empty name sets the material's own pointer to null.
    CTexture* texture = m.textureObject;
    ASSERT_NE(texture, nullptr);
    texture->addRef(); // stands for the holder of the material's use
    m.setTexture("");
    EXPECT_EQ(m.textureObject, nullptr);
    EXPECT_EQ(m.texture, "");
    texture->release();
    texture->release();
}

TEST(Light, EveryFieldStartsSet)
{
    const CLight light;
    expectTerm(light.ambient, 0.9f, 0.9f, 0.9f, 1.0f, "ambient");
    expectTerm(light.diffuse, 0.9f, 0.9f, 0.9f, 1.0f, "diffuse");
    expectTerm(light.specular, 0.5f, 0.5f, 0.5f, 1.0f, "specular");
    expectTerm(light.position, 0.0f, 0.0f, 0.0f, 1.0f, "position");
    EXPECT_EQ(light.userTag(), 0);
    EXPECT_EQ(light.lightId(), 0x4000u); // GL_LIGHT0
    EXPECT_EQ(light.shininess(), 0.0f);
    EXPECT_EQ(light.userValue(), 0.0f);
}

TEST(Light, Setters)
{
    CLight light;
    light.setPosition(1, 2, 3, 0);
    expectTerm(light.position, 1, 2, 3, 0, "position");
    // Only w changes. In OpenGL a w of 0 makes a light directional and 1 gives it a place, so the
    // two kinds differ in this value alone.
    light.setPositionW(1);
    expectTerm(light.position, 1, 2, 3, 1, "position w");
    const float p[4] = {4, 5, 6, 0};
    light.setPositionv(p);
    VECTOR3D out;
    light.getPosition(out);
    EXPECT_EQ(out, VECTOR3D(4, 5, 6));

    // An unusual alpha is set first, because with the default of 1 one could not tell a kept alpha
    // from a rewritten one.
    light.ambient[3] = 0.5f;
    const float rgb[3] = {0.1f, 0.2f, 0.3f};
    light.setAmbientv(rgb);
    expectTerm(light.ambient, 0.1f, 0.2f, 0.3f, 0.5f, "ambient keeps its alpha");
    light.setDiffuse(0.4f, 0.5f, 0.6f);
    expectTerm(light.diffuse, 0.4f, 0.5f, 0.6f, 1.0f, "diffuse");
    light.setSpecularv(rgb);
    expectTerm(light.specular, 0.1f, 0.2f, 0.3f, 1.0f, "specular");

    EXPECT_EQ(light.setUserTag(7), 0);
    // Like the material's setters, this returns the replaced value: 0 at first, then 7.
    EXPECT_EQ(light.setUserTag(9), 7);
    EXPECT_EQ(light.userTag(), 9);
    light.setUserValue(2.5f);
    EXPECT_EQ(light.userValue(), 2.5f);
    light.setShininess(3.0f);
    EXPECT_EQ(light.shininess(), 3.0f);
}
