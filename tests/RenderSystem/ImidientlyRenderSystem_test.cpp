// The 3D renderer's static object and settings, without any GL.
#include "RenderSystem/ImidientlyRenderSystem.h"
#include "Scene/Light.h"
#include "platform/FrameRequests.h"

#include <cstring>
#include <functional>
#include <gtest/gtest.h>

// Checks what CImidientlyRS does without a GL context: keeping its settings, asking for frames,
// looking up the times of day and deciding what the effect frame lacks. The lookups are static
// functions that need no renderer, while the settings are tried on a local renderer or on the
// program-wide g_imidientlyRS. That object is shared by the whole process, so the test that
// changes its render mode sets it back at the end. No step here loads a texture, which is why the
// time of day is changed through storeTimeOfDay and not setTimeOfDay.
TEST(ImidientlyRS, StaticRendererStartsWithItsSettingsAndNoGLObject)
{
    // Stops the test here if there is no object, since the lines below dereference it.
    ASSERT_NE(g_imidientlyRS.get(), nullptr);
    EXPECT_EQ(g_imidientlyRS->renderMode(), 11116);
    EXPECT_EQ(g_imidientlyRS->timeOfDay(), 11121);
    EXPECT_EQ(g_imidientlyRS->isShadowEnabled(), 0);
    EXPECT_EQ(g_imidientlyRS->reservedCode(), 11111);
    EXPECT_FALSE(g_imidientlyRS->hasGLResources());
    EXPECT_FALSE(g_imidientlyRS->effectFrameAvailable());
    EXPECT_EQ(g_imidientlyRS->getWhiteTexture(), 0u);
    // Without set-up the effect frame is never chosen.
    g_imidientlyRS->setRenderMode(11118);
    EXPECT_FALSE(g_imidientlyRS->usesEffectFrame(1));
    g_imidientlyRS->setRenderMode(11116);
}

TEST(ImidientlyRS, SettingsAreStoredAsGiven)
{
    CImidientlyRS rs;
    // A newly built renderer becomes the one instance() returns, although the static one exists as
    // well.
    EXPECT_EQ(CImidientlyRS::instance(), &rs);
    rs.setShadowEnabled(true);
    EXPECT_EQ(rs.isShadowEnabled(), 1);
    rs.setShadowEnabled(false);
    EXPECT_EQ(rs.isShadowEnabled(), 0);
    rs.setRenderMode(11118);
    EXPECT_EQ(rs.renderMode(), 11118);
    rs.setReservedCode(7);
    EXPECT_EQ(rs.reservedCode(), 7);
}

// A new setting changes the picture: the view is asked for a frame. The same value again
// changes nothing and asks for none.
TEST(ImidientlyRS, ChangedSettingsAskForAFrame)
{
    CImidientlyRS rs;
    int requests = 0;
    // Counts requests for as long as it lives, here to the end of the test.
    FrameRequests::Scope receiver([&] { ++requests; });
    struct Step
    {
        const char* what;
        std::function<void()> change;
        int requests;
    };
    // The rows run in order on one renderer and build on each other: an "again" row expects 0
    // because the row before it has already stored that value.
    const Step steps[] = {
        {"effect mode", [&] { rs.setRenderMode(11118); }, 1},
        {"effect mode again", [&] { rs.setRenderMode(11118); }, 0},
        {"shadows on", [&] { rs.setShadowEnabled(true); }, 1},
        {"shadows on again", [&] { rs.setShadowEnabled(true); }, 0},
        {"evening, stored for the view's set-up", [&] { rs.storeTimeOfDay(11122); }, 1},
        {"evening again", [&] { rs.storeTimeOfDay(11122); }, 0},
    };
    for (const Step& step : steps) {
        const int before = requests;
        step.change();
        // Compares the growth in this step, not the running total, so one wrong step doesn't make
        // the later ones fail.
        EXPECT_EQ(requests - before, step.requests) << step.what;
    }
}

TEST(ImidientlyRS, TimesOfDaySetLightZeroAndNameTheirFaces)
{
    // A negative diffuse is a marker, not a colour: it tells the loop to expect the ambient values
    // instead. Only the noon row uses it.
    struct Case
    {
        int code;
        float position[4];
        float ambient[3];
        float diffuse;
        float specular;
        const char* up;
    };
    // The fourth position value is 0 in all rows, which OpenGL takes as a direction instead of a
    // place. The colours are written as the same float divisions by 255, so they can be compared
    // exactly.
    const Case cases[] = {
        {11120, {0, 4000, -1000, 0}, {252 / 255.0f, 235 / 255.0f, 205 / 255.0f}, 0.3f, 0.3f, "./SkyBox/UpEvening1.jpg"},
        {11121, {0, 9000, 0, 0}, {237 / 255.0f, 246 / 255.0f, 253 / 255.0f}, -1.0f, 0.0f, "./SkyBox/UpNoon.jpg"},
        {11122, {0, 4000, 1000, 0}, {208 / 255.0f, 227 / 255.0f, 235 / 255.0f}, 0.3f, 0.3f, "./SkyBox/upmorning.jpg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const TimeOfDaySetting& row = CImidientlyRS::timeOfDaySetting(c.code);
        EXPECT_EQ(row.code, c.code);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(row.position[i], c.position[i]);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(row.ambient[i], c.ambient[i]);
            // Noon's diffuse is its ambient.
            EXPECT_EQ(row.diffuse[i], c.diffuse < 0 ? c.ambient[i] : c.diffuse);
            EXPECT_EQ(row.specular[i], c.specular);
        }
        EXPECT_STREQ(row.faces[3], c.up);
    }
    // Faces are indexed down 0, left 1, back 2, up 3, front 4, right 5. These lines sample other
    // places than the loop's index 3.
    EXPECT_STREQ(CImidientlyRS::timeOfDaySetting(11120).faces[0], "./SkyBox/DownEvening1.jpg");
    EXPECT_STREQ(CImidientlyRS::timeOfDaySetting(11122).faces[5], "./SkyBox/rightmorning.jpg");
    EXPECT_STREQ(CImidientlyRS::timeOfDaySetting(11121).faces[2], "./SkyBox/BackNoon.jpg");
    // A code that is no time of day is taken as noon.
    EXPECT_EQ(CImidientlyRS::timeOfDaySetting(0).code, 11121);
}

TEST(ImidientlyRS, EffectFrameNeedsGLSLFrameBuffersAndFloatTextures)
{
    struct Case
    {
        RenderCapabilities caps;
        const char* missing;
    };
    // The three flags stand for GLSL, frame-buffer objects and float textures, in that order.
    // Several missing features are joined by commas in the same order, as the last row shows.
    const Case cases[] = {
        {{true, true, true}, ""},
        {{false, true, true}, "GLSL (OpenGL 2.0)"},
        {{true, false, true}, "frame-buffer objects"},
        {{true, true, false}, "float textures"},
        {{false, false, false}, "GLSL (OpenGL 2.0), frame-buffer objects, float textures"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CImidientlyRS::missingForEffectFrame(c.caps), c.missing);
}

TEST(ImidientlyRS, TimeOfDayLightSetsPositionAndColoursKeepingAlphas)
{
    CLight light;
    // Starts with a fourth value of 1, so the 0 expected later proves that all four values are
    // replaced.
    light.setPosition(1, 2, 3, 1);
    // Three different alphas, so that one copied to the wrong colour would be noticed as well as
    // one overwritten.
    light.ambient[3] = 0.25f;
    light.diffuse[3] = 0.5f;
    light.specular[3] = 0.75f;
    CImidientlyRS::applyTimeOfDayLight(11120, light);
    const float position[4] = {0, 4000, -1000, 0};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(light.position[i], position[i]);
    EXPECT_EQ(light.diffuse[0], 0.3f);
    EXPECT_EQ(light.specular[2], 0.3f);
    EXPECT_EQ(light.ambient[1], 235 / 255.0f);
    EXPECT_EQ(light.ambient[3], 0.25f);
    EXPECT_EQ(light.diffuse[3], 0.5f);
    EXPECT_EQ(light.specular[3], 0.75f);

    // Applied to the same light, so noon has to replace what evening left: the specular falls from
    // 0.3 back to 0 and the diffuse takes the ambient's 253 / 255.
    CImidientlyRS::applyTimeOfDayLight(11121, light);
    EXPECT_EQ(light.position[1], 9000.0f);
    EXPECT_EQ(light.diffuse[2], 253 / 255.0f);
    EXPECT_EQ(light.specular[0], 0.0f);
}
