// The texture pass after a house load: the pictures a loader decoded without a GL context become
// GL textures of the pieces, doors and windows still in the drawing list, and of nothing else.
#include "support/GLTestFixture.h"

#include "Scene/DocumentLock.h"
#include "Scene/Furniture.h"
#include "Scene/ObjectType.h"
#include "Scene/SceneMan.h"
#include "Scene/TexturePass.h"
#include "Scene/Utils.h"
#include "document/DocumentSession.h"
#include "support/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace {

class TexturePassGL : public GLTestFixture
{
protected:
    void SetUp() override
    {
        GLTestFixture::SetUp();
        ASSERT_TRUE(folder.isValid());
        session = std::make_unique<DocumentSession>();
    }

    void TearDown() override
    {
        {
            DocumentLock lock;
            for (CObject* obj : made)
                g_sceneMan->removeObject(obj, false);
        }
        made.clear();
        pieces.clear();
        session.reset();
        GLTestFixture::TearDown();
    }

    // A model of its own (a reader of its own) with one picture, read as a loader thread reads
    // it: without a current GL context, so its picture is decoded but not uploaded.
    CHomeObject* loadedWithoutContext(std::unique_ptr<CHomeObject> obj, const QString& name)
    {
        const QString dir = folder.filePath(name);
        QDir().mkpath(dir);
        EXPECT_TRUE(QFile::copy(testpaths::testData(QStringLiteral("models/cube_with_diffuse_texture.3DS")),
                                dir + QStringLiteral("/model.3DS")));
        EXPECT_TRUE(QFile::copy(testpaths::testData(QStringLiteral("models/test.png")), dir + QStringLiteral("/test.png")));
        QString path = dir + QStringLiteral("/model.3DS");
        m_gl.doneCurrent();
        const bool read = Utils::instance()->load3DS(obj.get(), path);
        m_gl.makeCurrent();
        EXPECT_TRUE(read) << name.toStdString();
        CHomeObject* raw = obj.get();
        pieces.push_back(std::move(obj));
        return raw;
    }

    void list(CObject* obj)
    {
        g_sceneMan->addObject(obj);
        made.push_back(obj);
    }

    static bool hasTexture(const CObject* obj)
    {
        return obj->textureCount > 0 && obj->textureIds.size() > 0 && glIsTexture(obj->textureIds.at(0)) == GL_TRUE;
    }

    QTemporaryDir folder;
    std::unique_ptr<DocumentSession> session;
    std::vector<std::unique_ptr<CHomeObject>> pieces;
    std::vector<CObject*> made;
};

std::unique_ptr<CHomeObject> objectOf(int category, int kind)
{
    auto obj = std::make_unique<CHomeObject>();
    obj->setCategory(category);
    obj->setKind(kind);
    return obj;
}

} // namespace

TEST_F(TexturePassGL, PiecesDoorsAndWindowsStillListedGetTheirTexturesAndNothingElseDoes)
{
    const struct
    {
        const char* what;
        int category;
        int kind;
        bool listed;
        bool textured;
    } cases[] = {
        {"furniture", CategoryFurniture, KindFurniture, true, true},
        {"door", CategoryBuildingElement, KindDoor, true, true},
        {"window", CategoryBuildingElement, KindWindow, true, true},
        {"wall", CategoryBuildingElement, KindWall, true, false},
        {"furniture removed before the pass reached it", CategoryFurniture, KindFurniture, false, false},
    };
    std::vector<CHomeObject*> objects;
    for (const auto& c : cases) {
        CHomeObject* obj = loadedWithoutContext(objectOf(c.category, c.kind), QString::fromUtf8(c.what));
        ASSERT_FALSE(hasTexture(obj)) << c.what << ": uploaded while the model was read";
        list(obj);
        objects.push_back(obj);
    }

    TexturePass pass;
    ASSERT_EQ(pass.count(), int(std::size(cases)));
    {
        // Removed after the pass took the list, as an event between two uploads may do.
        DocumentLock lock;
        g_sceneMan->removeObject(objects.back(), false);
    }
    for (int i = 0; i < pass.count(); ++i) {
        SCOPED_TRACE(cases[i].what);
        int contextAsked = 0;
        const bool uploaded = pass.upload(i, [&] {
            ++contextAsked;
            m_gl.makeCurrent();
        });
        EXPECT_EQ(uploaded, cases[i].textured);
        EXPECT_EQ(contextAsked, cases[i].textured ? 1 : 0) << "the context was asked for without need";
        EXPECT_EQ(hasTexture(objects[size_t(i)]), cases[i].textured);
    }
    EXPECT_FALSE(pass.upload(-1, nullptr));
    EXPECT_FALSE(pass.upload(pass.count(), nullptr));
}
