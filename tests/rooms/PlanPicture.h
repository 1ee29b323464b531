#pragma once
#include "Scene/Ceiling.h"
#include "Scene/Floor.h"
#include "Scene/House.h"
#include "Scene/HomeObject.h"
#include "Scene/Room.h"
#include "Scene/Wall.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace fixtures {

// The built meshes of a house's plan: every wall's, in list order, and every room's with
// its floor and ceiling, in the order of their nodes. Two houses with equal pictures show
// the same plan; a wall whose mesh was not built again after a change shows as a
// difference.
struct MeshPicture
{
    std::vector<float> vertices;
    std::vector<float> normals;
    std::vector<float> texCoords;
    std::vector<std::vector<unsigned int>> indexLists;  // in the materials' order

    static MeshPicture of(const CHomeObject* object)
    {
        MeshPicture p;
        if (!object)
            return p;
        p.vertices = object->vertices;
        p.normals = object->normals;
        p.texCoords = object->texCoords;
        for (const auto& entry : object->indexLists)
            p.indexLists.push_back(entry.second);
        return p;
    }

    bool operator==(const MeshPicture& o) const
    {
        return vertices == o.vertices && normals == o.normals && texCoords == o.texCoords &&
               indexLists == o.indexLists;
    }
};

struct RoomMeshPicture
{
    std::vector<std::pair<int, int>> nodes;
    std::vector<int> walls;  // by their place in the house's list
    bool hasFloor = false;
    bool hasCeiling = false;
    MeshPicture floor;
    MeshPicture ceiling;
};

struct PlanPicture
{
    std::vector<MeshPicture> walls;
    std::vector<RoomMeshPicture> rooms;

    static PlanPicture of(const CHouse& house)
    {
        PlanPicture p;
        for (const CWall* wall : house.walls)
            p.walls.push_back(MeshPicture::of(wall));
        for (const CRoom* room : house.rooms) {
            RoomMeshPicture r;
            for (const CPlanPoint& n : room->nodes)
                r.nodes.emplace_back(n.x, n.y);
            for (CWall* w : room->relatedWalls)
                r.walls.push_back(house.walls.indexOf(w));
            r.hasFloor = room->floor != nullptr;
            r.hasCeiling = room->ceiling != nullptr;
            // The meshes as they are drawn: a new surface's is built on first use.
            if (room->floor)
                room->floor->finishDeferredMesh();
            if (room->ceiling)
                room->ceiling->finishDeferredMesh();
            r.floor = MeshPicture::of(room->floor);
            r.ceiling = MeshPicture::of(room->ceiling);
            p.rooms.push_back(std::move(r));
        }
        std::sort(p.rooms.begin(), p.rooms.end(),
                  [](const RoomMeshPicture& a, const RoomMeshPicture& b) { return a.nodes < b.nodes; });
        return p;
    }
};

inline void expectSamePlan(const PlanPicture& got, const PlanPicture& want)
{
    ASSERT_EQ(got.walls.size(), want.walls.size());
    for (size_t i = 0; i < got.walls.size(); ++i) {
        EXPECT_FALSE(want.walls[i].vertices.empty()) << "wall " << i << " has no mesh to compare";
        EXPECT_TRUE(got.walls[i] == want.walls[i]) << "wall " << i;
    }
    ASSERT_EQ(got.rooms.size(), want.rooms.size());
    for (size_t i = 0; i < got.rooms.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "room " << i);
        const RoomMeshPicture& a = got.rooms[i];
        const RoomMeshPicture& b = want.rooms[i];
        EXPECT_EQ(a.nodes, b.nodes);
        EXPECT_EQ(a.walls, b.walls);
        EXPECT_EQ(a.hasFloor, b.hasFloor);
        EXPECT_EQ(a.hasCeiling, b.hasCeiling);
        EXPECT_TRUE(a.floor == b.floor);
        EXPECT_TRUE(a.ceiling == b.ceiling);
    }
}

// What a fresh build gives: every wall's and every room's mesh made from the house as it is.
inline void buildEveryMesh(CHouse& house)
{
    for (CWall* wall : house.walls)
        wall->buildMesh();
    for (CRoom* room : house.rooms)
        room->buildMesh();
}

} // namespace fixtures
