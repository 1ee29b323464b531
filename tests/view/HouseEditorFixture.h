#pragma once
#include <GL/glew.h>

#include "EditorTestView.h"
#include "support/GLTestFixture.h"

#include "Scene/DocumentLock.h"
#include "Scene/House.h"
#include "Scene/Room.h"
#include "Scene/SceneMan.h"
#include "Scene/Utils.h"
#include "Scene/Wall.h"
#include "Scene/WallDoor.h"
#include "document/DocumentSession.h"
#include "view/HouseEditor.h"

#include <memory>

// A house of the test's walls in a document session, an editor of the test's own working
// for a test view over the fixture's frame buffer, and a frame drawn the way the view
// draws one (walls, openings and room floors with depth), which the editor's point under
// the cursor reads.
class HouseEditorFixture : public GLTestFixture
{
protected:
    static constexpr int kWidth = 800;
    static constexpr int kHeight = 600;

    void SetUp() override
    {
        GLTestFixture::SetUp();
        resizeFramebuffer(kWidth, kHeight);
        session = std::make_unique<DocumentSession>();
        house = &session->house();
        editor = std::make_unique<CHouseEditor>();
        editor->setView(&view);
    }
    void TearDown() override
    {
        editor->releaseGL();
        editor.reset();
        session.reset();
        GLTestFixture::TearDown();
    }

    // A wall from (x0, y0) to (x1, y1), owned by the house.
    CWall* wall(int x0, int y0, int x1, int y1, int halfThickness = 15)
    {
        auto* w = new CWall();
        w->setHalfThickness(halfThickness);
        const CPlanPoint ends[2] = {CPlanPoint(x0, y0), CPlanPoint(x1, y1)};
        w->setEndPoints(ends, 2);
        house->walls.append(w);
        return w;
    }

    // Walls around the rectangle (x0, y0)..(x1, y1).
    void box(int x0, int y0, int x1, int y1)
    {
        wall(x0, y0, x1, y0);
        wall(x1, y0, x1, y1);
        wall(x1, y1, x0, y1);
        wall(x0, y1, x0, y0);
    }

    // A door with a solid box as its model, so that it draws (and picks) like a loaded one.
    CWallDoor* door(CWall* host, double pos, double halfWidth)
    {
        CWallDoor* d = host->addDoor(pos, halfWidth);
        if (!d)
            return nullptr;
        const float w = float(halfWidth), h = float(d->getHeight() / 2), t = float(host->getHalfThickness() + 2);
        const float corners[8][3] = {{-w, -h, -t}, {w, -h, -t}, {w, h, -t}, {-w, h, -t},
                                     {-w, -h, t},  {w, -h, t},  {w, h, t},  {-w, h, t}};
        for (const auto& c : corners)
            d->vertices.insert(d->vertices.end(), {c[0], c[1], c[2]});
        static const unsigned faces[12][3] = {{0, 1, 2}, {0, 2, 3}, {4, 6, 5}, {4, 7, 6}, {0, 4, 5}, {0, 5, 1},
                                              {3, 2, 6}, {3, 6, 7}, {0, 3, 7}, {0, 7, 4}, {1, 5, 6}, {1, 6, 2}};
        std::vector<unsigned>& list = d->indexLists[MATERIAL3D()];
        for (const auto& f : faces)
            list.insert(list.end(), {f[0], f[1], f[2]});
        return d;
    }

    // The frame: walls, openings and room floors with depth, through the view's camera.
    void drawFrame()
    {
        DocumentLock lock;
        glClearColor(1, 1, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glDisable(GL_LIGHTING);
        view.loadMatrices();
        glColor3f(0.5f, 0.5f, 0.5f);
        for (CWall* w : house->walls) {
            w->draw();
            for (CHomeObject* op : w->openings)
                op->draw();
        }
        for (CRoom* room : house->rooms)
            if (room)
                room->drawFloorFill();
        glFinish();
    }

    EditorTestView view{kWidth, kHeight};
    std::unique_ptr<DocumentSession> session;
    CHouse* house = nullptr;
    std::unique_ptr<CHouseEditor> editor;
};
