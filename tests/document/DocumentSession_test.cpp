// The document session installs the house and its managers and takes them away again; the
// names of the shared objects always reach the same objects as their instance().
#include "document/DocumentSession.h"

#include "Scene/Furniture.h"
#include "Scene/House.h"
#include "Scene/SceneMan.h"
#include "Scene/Utils.h"
#include "models/CModelMan.h"
#include "support/TestPaths.h"
#include "platform/WorkingFolder.h"
#include "texture/ContextManager.h"
#include "texture/Texture.h"
#include "texture/TextureMan.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(SharedObjects, EveryNameIsItsInstanceWithoutAnyAssignment)
{
    EXPECT_NE(g_sceneMan.get(), nullptr);
    EXPECT_NE(Utils::instance(), nullptr);
    EXPECT_EQ(g_utils.get(), Utils::instance());
    // Outside a session there is no document.
    EXPECT_EQ(g_house, nullptr);
    EXPECT_EQ(g_textureMan.get(), nullptr);
    EXPECT_EQ(CTextureMan::instance(), nullptr);
    EXPECT_EQ(g_contextManager.get(), nullptr);
    EXPECT_EQ(g_modelMan, nullptr);
    EXPECT_EQ(ModelSource::current(), nullptr);
}

TEST(DocumentSession, InstallsEverythingAndPutsBackWhatWasThere)
{
    {
        DocumentSession session;
        EXPECT_EQ(g_house, &session.house());
        EXPECT_EQ(g_textureMan.get(), &session.textures());
        EXPECT_EQ(CTextureMan::instance(), &session.textures());
        EXPECT_EQ(g_contextManager.get(), &session.contexts());
        EXPECT_EQ(CContextManager::instance(), &session.contexts());
        EXPECT_EQ(g_modelMan, &session.models());
        EXPECT_NE(ModelSource::current(), nullptr);
        {
            // A test's own texture manager is the one in use while it lives.
            CTextureMan own;
            EXPECT_EQ(g_textureMan.get(), &own);
        }
        EXPECT_EQ(g_textureMan.get(), &session.textures());
    }
    EXPECT_EQ(g_house, nullptr);
    EXPECT_EQ(g_textureMan.get(), nullptr);
    EXPECT_EQ(g_contextManager.get(), nullptr);
    EXPECT_EQ(g_modelMan, nullptr);
    EXPECT_EQ(ModelSource::current(), nullptr);
}

TEST(DocumentSession, TheHouseGoesWhileTheTexturesItHoldsStillExist)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString picture = dir.filePath(QStringLiteral("ground.png"));
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::gray);
    ASSERT_TRUE(image.save(picture));
    {
        DocumentSession session;
        session.house().setGroundTexture(picture);
        ASSERT_NE(session.house().workTexture, nullptr);
        EXPECT_TRUE(session.textures().isRegistered(session.house().workTexture));
        // The house releases its ground texture through the manager as it goes; AddressSanitizer
        // reports a use after free if the manager went first.
    }
    EXPECT_EQ(g_house, nullptr);
}

TEST(DocumentSession, FurnitureReadsItsModelThroughTheSessionsCache)
{
    const QString relative = QStringLiteral("/model/cube.3ds");
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("model"))));
    ASSERT_TRUE(QFile::copy(testpaths::testData(QStringLiteral("models/cube_with_diffuse_texture.3DS")),
                            dir.path() + relative));
    const QString savedDir = g_currentDir;
    g_currentDir = dir.path();
    {
        DocumentSession session;
        CFurniture piece(relative);
        EXPECT_NE(piece.drawModel, nullptr);
        EXPECT_EQ(session.models().modelCount(), 1);
    }
    CFurniture withoutSession(relative);
    EXPECT_EQ(withoutSession.drawModel, nullptr);
    g_currentDir = savedDir;
}
