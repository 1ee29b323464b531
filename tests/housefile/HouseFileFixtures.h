#pragma once

#include "Scene/DocumentLock.h"
#include "document/DocumentSession.h"
#include "Scene/Floor.h"
#include "Scene/Furniture.h"
#include "Scene/House.h"
#include "Scene/Room.h"
#include "Scene/SceneMan.h"
#include "Scene/Wall.h"
#include "Scene/WallDoor.h"
#include "Scene/WallWindow.h"
#include "records/ModelInfoList.h"
#include "housefile/MaterialEventRelay.h"
#include "support/TestPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <list>
#include <memory>
#include <vector>

namespace housefixtures {

// A fresh document session (its house as g_house), a folder of model files, and the material
// events the readers send, captured on the GUI thread. Everything is released afterwards.
class HouseFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        session = std::make_unique<DocumentSession>();
        house = &session->house();
        g_modelInfoList.clear();
        {
            DocumentLock lock;
            g_modelUseCounts.clear();
        }
        MaterialEventRelay::instance()->setWallReceiver([this](WallEventPtr* pair) {
            wallEvents.push_back(pair);
        });
        MaterialEventRelay::instance()->setFloorReceiver([this](RoomEvent* event) {
            floorEvents.push_back(event);
        });
    }

    void TearDown() override
    {
        deliverEvents();
        releaseEvents();
        MaterialEventRelay::instance()->setWallReceiver(nullptr);
        MaterialEventRelay::instance()->setFloorReceiver(nullptr);
        replaceHouse(nullptr);
        house = nullptr;
        session.reset();
        g_modelInfoList.clear();
        DocumentLock lock;
        g_modelUseCounts.clear();
    }

    // Hands the queued events to the receivers.
    static void deliverEvents()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    void releaseEvents()
    {
        for (WallEventPtr* pair : wallEvents)
            WallEvent::release(pair);
        wallEvents.clear();
        for (RoomEvent* event : floorEvents)
            delete event;
        floorEvents.clear();
    }

    // Keeps next, made after the session's house and so g_house in its place, while the
    // session's own stays alive; null goes back to the session's house. A house given before
    // is deleted.
    void replaceHouse(std::unique_ptr<CHouse> next)
    {
        DocumentLock lock;
        replacement = std::move(next);
        house = g_house;
    }

    // A copy of the test cube model at <dir>/model/<id>/<id>.3DS (with its picture), and a
    // description file beside it when json is not empty. Returns the model path.
    QString model(const QString& id, const QByteArray& json = QByteArray(),
                  const QString& folder = QString())
    {
        const QString sub = dir.filePath(QStringLiteral("model/") + (folder.isEmpty() ? id : folder));
        QDir().mkpath(sub);
        const QString path = sub + QLatin1Char('/') + id + QStringLiteral(".3DS");
        QFile::remove(path);
        QFile::copy(testpaths::testData(QStringLiteral("models/cube_with_diffuse_texture.3DS")), path);
        QFile::remove(sub + QStringLiteral("/test.png"));
        QFile::copy(testpaths::testData(QStringLiteral("models/test.png")), sub + QStringLiteral("/test.png"));
        if (!json.isEmpty()) {
            QFile f(sub + QLatin1Char('/') + id + QStringLiteral(".json"));
            if (f.open(QIODevice::WriteOnly))
                f.write(json);
        }
        return path;
    }

    QString writeFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.write(bytes);
        return path;
    }

    static int listedTimes(const CObject* obj)
    {
        const std::list<CObject*> list = CSceneMan::instance()->objects();
        return int(std::count(list.begin(), list.end(), obj));
    }

    QTemporaryDir dir;
    std::unique_ptr<DocumentSession> session;
    CHouse* house = nullptr;  // g_house
    std::unique_ptr<CHouse> replacement;
    std::vector<WallEventPtr*> wallEvents;
    std::vector<RoomEvent*> floorEvents;
};

// A wall between two plan points (square ends), as the editor makes one.
inline CWall* newWall(int x0, int y0, int x1, int y1, int halfThickness = 15)
{
    auto* wall = new CWall;
    wall->halfThickness = halfThickness;
    const CPlanPoint ends[2] = {CPlanPoint(x0, y0), CPlanPoint(x1, y1)};
    wall->setEndPoints(ends, 2);
    return wall;
}

inline MaterialInfo product(const QString& path)
{
    MaterialInfo p;
    p.filePath = path;
    return p;
}

}  // namespace housefixtures
