#pragma once
#include "Scene/House.h"
#include "plan/PlanPoint.h"
#include "Scene/Wall.h"
#include "document/DocumentSession.h"

#include <gtest/gtest.h>

#include <memory>

namespace viewtest {

// A document session (its house is g_house) for the length of a test.
class HouseFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        session = std::make_unique<DocumentSession>();
        house = &session->house();
    }
    void TearDown() override
    {
        house = nullptr;
        session.reset();
    }

    // A wall put straight into the house (no trimming, no joints).
    CWall* placeWall(CPlanPoint a, CPlanPoint b, int halfThickness = 15)
    {
        auto* w = new CWall();
        w->setHalfThickness(halfThickness);
        const CPlanPoint ends[2] = {a, b};
        w->setEndPoints(ends, 2);
        house->walls.append(w);
        return w;
    }

    // The wall of the house running from a to b, or null.
    CWall* wallBetween(CPlanPoint a, CPlanPoint b) const
    {
        for (CWall* w : house->walls)
            if (w->startPoint == a && w->endPoint == b)
                return w;
        return nullptr;
    }

    std::unique_ptr<DocumentSession> session;
    CHouse* house = nullptr;
};

} // namespace viewtest
