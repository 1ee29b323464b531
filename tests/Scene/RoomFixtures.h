#pragma once
#include "Scene/House.h"
#include "document/DocumentSession.h"
#include "Scene/Room.h"
#include "Scene/Wall.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <vector>

// A house document for the test's walls and rooms. The test owns what it makes; the
// house only lists the walls while the test runs.
class RoomHouseFixture
{
public:
    RoomHouseFixture()
    {
        m_session = std::make_unique<DocumentSession>();
        m_house = &m_session->house();
    }
    ~RoomHouseFixture()
    {
        m_house->walls.clear();
        m_house->rooms.clear();
        m_house->shownFloors.clear();
        m_house->shownCeilings.clear();
        m_rooms.clear();
        m_walls.clear();
        m_session.reset();
    }

    // A wall from a to b, half thickness 15 unless given, listed in the house.
    CWall* addWall(CPlanPoint a, CPlanPoint b, int halfThickness = 15)
    {
        m_walls.push_back(std::make_unique<CWall>());
        CWall* wall = m_walls.back().get();
        wall->setHalfThickness(halfThickness);
        const CPlanPoint ends[2] = {a, b};
        wall->setEndPoints(ends, 2);
        m_house->walls.append(wall);
        return wall;
    }

    // Walls along the edges of a closed ring, each from point i to point i + 1.
    void addWallsAround(std::initializer_list<CPlanPoint> ring, int halfThickness = 15)
    {
        const std::vector<CPlanPoint> pts(ring);
        for (size_t i = 0; i < pts.size(); ++i)
            addWall(pts[i], pts[(i + 1) % pts.size()], halfThickness);
    }

    CRoom* addRoom(std::initializer_list<CPlanPoint> ring)
    {
        m_rooms.push_back(std::make_unique<CRoom>());
        const std::vector<CPlanPoint> pts(ring);
        m_rooms.back()->setPolygon(int(pts.size()), pts.data());
        return m_rooms.back().get();
    }

    CHouse* house() { return m_house; }

private:
    std::unique_ptr<DocumentSession> m_session;
    CHouse* m_house = nullptr;
    std::vector<std::unique_ptr<CWall>> m_walls;
    std::vector<std::unique_ptr<CRoom>> m_rooms;
};
