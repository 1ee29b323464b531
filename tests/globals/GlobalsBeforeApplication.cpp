// The process's static objects exist before main() runs and before any application
// object: this program has its own main and never makes one.
#include "RenderSystem/AutoMapRenderSystem.h"
#include "texture/ContextManager.h"
#include "RenderSystem/ImidientlyRenderSystem.h"
#include "texture/TextureMan.h"
#include "Scene/House.h"
#include "Scene/SceneMan.h"
#include "app/CurrentFurniture.h"
#include "records/ModelInfoList.h"
#include "app/StyleFolder.h"
#include "dxf/DXFDocument.h"
#include "dxf/DXFMeta.h"
#include "math/COLOR.h"
#include "models/CModelMan.h"
#include "view/GLWidget.h"
#include "view/HouseEditor.h"
#include "view/ObjectPicker.h"
#include "camera/CameraLinks.h"
#include "platform/PlanUnderlay.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

// Checks the state that static initialization leaves behind, in a program that makes no
// application object. The tests expect some global holders, such as the scene manager's and the
// house editor's, to own an object already, while the document and the texture, context and model
// managers are still null. The tests that look at these objects first assert that
// QCoreApplication::instance() is null, so a result cannot depend on an application. No test
// assigns a global, so one does not prepare state for the next.
TEST(StaticObjects, EverySingletonAnswersBeforeTheApplicationExists)
{
    ASSERT_EQ(QCoreApplication::instance(), nullptr);
    EXPECT_NE(g_sceneMan.get(), nullptr);
    EXPECT_NE(g_imidientlyRS.get(), nullptr);
    EXPECT_NE(g_autoMapRenderSystem.get(), nullptr);
    EXPECT_NE(DXFDocument::instance(), nullptr);
    // Nothing made a GL object yet.
    EXPECT_FALSE(g_imidientlyRS->hasGLResources());
    // OpenGL does not give the name 0 to a generated texture, so 0 means no white texture was
    // made.
    EXPECT_EQ(g_autoMapRenderSystem->getWhiteTexture(), 0u);
    EXPECT_EQ(g_imidientlyRS->renderMode(), RENDER_SPEED_PRIORITY);
    EXPECT_EQ(g_imidientlyRS->timeOfDay(), TIME_NOON);
}

TEST(StaticObjects, TheHouseEditorAndThePickerWaitInThePlanView)
{
    ASSERT_EQ(QCoreApplication::instance(), nullptr);
    EXPECT_NE(g_houseEditor.get(), nullptr);
    EXPECT_NE(g_objectPicker.get(), nullptr);
    EXPECT_EQ(g_houseEditor->viewMode(), 0);
    EXPECT_FALSE(g_houseEditor->isDrawingWalls());
    EXPECT_EQ(g_houseEditor->view(), nullptr);
    EXPECT_EQ(g_houseEditor->labelTexture(), 0u) << "no GL before main";
    EXPECT_EQ(g_houseEditor->prototypeWall().id, 0) << "no house to number the wall";
    EXPECT_EQ(g_houseEditor->getUnderlayPath(), QStringLiteral(" "));
    // It is the plan underlay and the cameras' view-mode hook from the start.
    EXPECT_EQ(PlanUnderlay::current(), g_houseEditor.get());
    // The cast asks only whether a hook is set; it does not call it.
    EXPECT_TRUE(bool(CameraLinks::get().setEditorViewMode));
    EXPECT_FALSE(g_objectPicker->isSelected());
}

TEST(StaticObjects, TheDocumentAndItsManagersDoNotExistYet)
{
    ASSERT_EQ(QCoreApplication::instance(), nullptr);
    EXPECT_EQ(g_house, nullptr);
    EXPECT_EQ(g_textureMan, nullptr);
    // instance() has to report that there is no manager yet, not make one on demand.
    EXPECT_EQ(CTextureMan::instance(), nullptr);
    EXPECT_EQ(g_contextManager, nullptr);
    EXPECT_EQ(CContextManager::instance(), nullptr);
    EXPECT_EQ(g_modelMan, nullptr);
    EXPECT_EQ(g_glWidget, nullptr);
    EXPECT_EQ(g_antiAliasSamples, 0);
    EXPECT_EQ(g_currentFurniture, nullptr);
    EXPECT_EQ(g_modelInfoList.size(), 0u);
    EXPECT_EQ(g_sceneMan->objects().size(), 0u);
    EXPECT_EQ(g_sceneMan->getCurrentCamera(), nullptr);
}

TEST(StaticObjects, ConstantsHaveTheirValues)
{
    EXPECT_EQ(g_styleDir, QStringLiteral("./style/Corvida"));
    // The folder name ends without a slash, so whoever appends a file name brings the separator.
    EXPECT_EQ(g_styleDir + QStringLiteral("/startimage.jpg"), QStringLiteral("./style/Corvida/startimage.jpg"));
    // The names are found by index, so a name inserted before "ARC" would shift it away from 5.
    EXPECT_STREQ(g_dxfTypeNames[0], "OTHER");
    EXPECT_STREQ(g_dxfTypeNames[5], "ARC");
    EXPECT_EQ(colorBlack.a, 0.0f);
    EXPECT_EQ(colorWhite.a, 1.0f);
}

// InitGoogleTest has to come first because it takes GoogleTest's own flags out of argc and argv.
// The result of RUN_ALL_TESTS is nonzero on a failure and must become the exit code.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
