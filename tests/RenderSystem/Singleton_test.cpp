#include "RenderSystem/RenderSystem.h"
#include "RenderSystem/AutoMapRenderSystem.h"
#include "RenderSystem/ImidientlyRenderSystem.h"
#include "platform/Singleton.h"

#include <QObject>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

class NeverBuilt : public cSingleton<NeverBuilt>
{
public:
    NeverBuilt() : cSingleton<NeverBuilt>(this) {}
};

class Plain : public cSingleton<Plain>
{
public:
    Plain() : cSingleton<Plain>(this) {}
    int value = 7;
};

// Records what the one-instance pointer was while a later base was being built.
template <typename T>
struct InstanceProbe {
    InstanceProbe() : seenWhileBuilding(T::instance()) {}
    T* seenWhileBuilding;
};

// The base sits between QObject and the renderer interface, as the renderers have it,
// so it is not at the start of the object.
class FakeRenderer : public QObject,
                     public cSingleton<FakeRenderer>,
                     public CRenderSystem,
                     public InstanceProbe<FakeRenderer>
{
public:
    FakeRenderer() : cSingleton<FakeRenderer>(this) {}

    void renderScene() override { calls.push_back("body"); }
    void render(CSceneMan* s) override
    {
        scene = s;
        renderScene();
    }
    void preRender() override { calls.push_back("pre"); }
    void postRender() override { calls.push_back("post"); }

    CSceneMan* currentScene() const { return scene; }
    std::vector<std::string> calls;
};

class StaticObject : public cSingleton<StaticObject>
{
public:
    StaticObject() : cSingleton<StaticObject>(this) {}
};
StaticObject g_staticObject; // built before main, like the program's managers

} // namespace

TEST(Singleton, NullWhenNeverConstructed)
{
    EXPECT_EQ(NeverBuilt::instance(), nullptr);
}

TEST(Singleton, StaticObjectIsRegisteredBeforeMain)
{
    EXPECT_EQ(StaticObject::instance(), &g_staticObject);
}

TEST(Singleton, FollowsConstructionAndDestruction)
{
    EXPECT_EQ(Plain::instance(), nullptr);
    auto first = std::make_unique<Plain>();
    EXPECT_EQ(Plain::instance(), first.get());
    {
        // A later object replaces the pointer; once it goes, the first one, which still
        // exists, is the instance again (a test's own renderer beside the program's).
        Plain second;
        EXPECT_EQ(Plain::instance(), &second);
    }
    EXPECT_EQ(Plain::instance(), first.get());
    first.reset();
    EXPECT_EQ(Plain::instance(), nullptr);
}

TEST(Singleton, ObjectsGoingOutOfOrderNeverLeaveADeadInstance)
{
    auto first = std::make_unique<Plain>();
    auto second = std::make_unique<Plain>();
    auto third = std::make_unique<Plain>();
    second.reset();
    EXPECT_EQ(Plain::instance(), third.get());
    third.reset();
    EXPECT_EQ(Plain::instance(), first.get());
    first.reset();
    EXPECT_EQ(Plain::instance(), nullptr);
}

TEST(SingletonHandle, ReachesTheNewestLiveObjectAndNothingWhenNoneLives)
{
    constexpr cSingletonHandle<Plain> name{};
    EXPECT_EQ(name.get(), nullptr);
    EXPECT_FALSE(name);
    {
        Plain first;
        first.value = 1;
        EXPECT_EQ(name->value, 1);
        {
            Plain second;
            second.value = 2;
            EXPECT_EQ(&*name, &second);
            EXPECT_EQ(name->value, 2);
        }
        Plain* const asPointer = name;
        EXPECT_EQ(asPointer, &first);
    }
    EXPECT_EQ(name.get(), nullptr);
}

TEST(Singleton, TheRenderersNamesReachTheProgramsRenderersOrATestsOwn)
{
    CImidientlyRS* const program = g_imidientlyRS;
    ASSERT_NE(program, nullptr);
    ASSERT_NE(g_autoMapRenderSystem.get(), nullptr);
    {
        // Whatever draws through the name draws with the test's renderer while it lives.
        CImidientlyRS own;
        own.setRenderMode(RENDER_EFFECT_PRIORITY);
        ASSERT_NE(program->renderMode(), RENDER_EFFECT_PRIORITY);
        EXPECT_EQ(g_imidientlyRS->renderMode(), RENDER_EFFECT_PRIORITY);
    }
    EXPECT_EQ(g_imidientlyRS.get(), program);
}

TEST(Singleton, GivesTheWholeObjectWhenNotTheFirstBase)
{
    CSceneMan* const someScene = reinterpret_cast<CSceneMan*>(0x1000);
    {
        auto renderer = std::make_unique<FakeRenderer>();
        FakeRenderer* const whole = renderer.get();
        ASSERT_EQ(FakeRenderer::instance(), whole);
        // The renderer interface sits inside the object, not at its start, so a wrong
        // pointer would reach the wrong part.
        ASSERT_NE(static_cast<void*>(static_cast<CRenderSystem*>(whole)), static_cast<void*>(whole));
        // Already registered while the bases after it were built.
        EXPECT_EQ(whole->seenWhileBuilding, whole);

        EXPECT_EQ(whole->currentScene(), nullptr);
        CRenderSystem* rs = FakeRenderer::instance();
        rs->render(someScene);
        EXPECT_EQ(whole->currentScene(), someScene);
        EXPECT_EQ(whole->calls, std::vector<std::string>{"body"});
        // The QObject part is the same object too.
        QObject* asObject = FakeRenderer::instance();
        EXPECT_EQ(dynamic_cast<FakeRenderer*>(asObject), whole);
    }
    EXPECT_EQ(FakeRenderer::instance(), nullptr);
}
