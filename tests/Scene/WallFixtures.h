#pragma once
#include "document/DocumentSession.h"
#include "MeshFixtures.h"
#include "Scene/House.h"
#include "Scene/ObjectType.h"
#include "Scene/Room.h"
#include "Scene/SceneMan.h"
#include "Scene/Wall.h"
#include "Scene/WallDoor.h"
#include "Scene/WallWindow.h"
#include "mesh/tModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace fixtures {

// A document session (its house as g_house) for the length of a test.
class HouseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // One session at a time: tests that run SetUp again per case end the last one first.
        session.reset();
        session = std::make_unique<DocumentSession>();
        house = &session->house();
    }

    void TearDown() override
    {
        house = nullptr;
        session.reset();
    }

    // A wall with square cuts between two plan points, added to the house (which owns it).
    CWall* wall(int x0, int y0, int x1, int y1)
    {
        auto* w = new CWall();
        const CPlanPoint ends[2] = {CPlanPoint(x0, y0), CPlanPoint(x1, y1)};
        w->setEndPoints(ends, 2);
        house->walls.append(w);
        return w;
    }

    // n x n square rooms of 300 x 300, one wall a room side, listed row by row: for each
    // grid point, the wall to its right and then the wall below it.
    void roomGrid(int n)
    {
        const int step = 300;
        for (int y = 0; y <= n; ++y) {
            for (int x = 0; x <= n; ++x) {
                if (x < n)
                    wall(x * step, y * step, (x + 1) * step, y * step);
                if (y < n)
                    wall(x * step, y * step, x * step, (y + 1) * step);
            }
        }
    }

    std::unique_ptr<DocumentSession> session;
    CHouse* house = nullptr;
};

// A wall between two plan points with square cuts at both ends.
inline std::unique_ptr<CWall> makeWall(int x0, int y0, int x1, int y1)
{
    auto wall = std::make_unique<CWall>();
    const CPlanPoint ends[2] = {CPlanPoint(x0, y0), CPlanPoint(x1, y1)};
    wall->setEndPoints(ends, 2);
    return wall;
}

inline std::vector<double> bounds(const CWall& wall)
{
    const int used = 2 * wall.openingCount() + 2;
    return std::vector<double>(wall.openingBounds, wall.openingBounds + used);
}

inline bool inDrawingList(const CObject* obj)
{
    const std::list<CObject*> list = CSceneMan::instance()->objects();
    return std::find(list.begin(), list.end(), obj) != list.end();
}

// Gives an opening a mesh (a box around the origin, 12 triangles) and a model of the
// same box, as a loaded 3DS model would.
inline void giveBoxModel(CHomeObject& op, float x0 = -0.5f, float x1 = 0.5f, float y0 = 0.0f,
                         float y1 = 1.0f, float z0 = -0.5f, float z1 = 0.5f)
{
    op.vertices = blockVertices(x0, x1, y0, y1, z0, z1);
    op.normals.assign(op.vertices.size(), 0.0f);
    MATERIAL3D m;
    m.setName("box");
    op.indexLists[m] = {0, 1, 3, 0, 3, 2, 4, 6, 7, 4, 7, 5, 0, 4, 5, 0, 5, 1,
                        2, 3, 7, 2, 7, 6, 0, 2, 6, 0, 6, 4, 1, 5, 7, 1, 7, 3};
    auto model = std::make_shared<tModel>();
    addMesh(*model, makeMesh("box",
                             {{x0, y0, z0},
                              {x0, y0, z1},
                              {x0, y1, z0},
                              {x0, y1, z1},
                              {x1, y0, z0},
                              {x1, y0, z1},
                              {x1, y1, z0},
                              {x1, y1, z1}},
                             {{0, 1, 3}, {0, 3, 2}, {4, 6, 7}, {4, 7, 5}}));
    op.model = model;
}

// A product record for the bills.
inline MaterialInfo product(const char* id, int count)
{
    MaterialInfo info;
    info.id = QString::fromLatin1(id);
    info.count = count;
    return info;
}

// A room whose plan region is the rectangle (left, top)-(right, bottom), listed in the
// house.
inline CRoom* addRectRoom(CHouse& house, int left, int top, int right, int bottom)
{
    auto* room = new CRoom();
    room->region.createRectRgn(left, top, right, bottom);
    house.rooms.append(room);
    return room;
}

} // namespace fixtures
