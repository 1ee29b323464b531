#pragma once
#include <GL/glew.h>

#include "camera/CameraLinks.h"
#include "camera/FirstPersonCamera.h"
#include "Scene/SceneMan.h"

#include <QOpenGLWidget>
#include <gtest/gtest.h>

#include <memory>

// The program's scene manager set up on a 3D view of the given size (not shown), with
// fresh cameras and no camera hooks; the hooks are cleared again afterwards.
class SceneFixture : public ::testing::Test
{
protected:
    void SetUp() override { setUpScene(1000, 600); }
    void TearDown() override
    {
        CameraLinks::get().miniMapViewport = nullptr;
        CameraLinks::get().setEditorViewMode = nullptr;
        g_sceneMan->getLights().clear();
    }

    void setUpScene(int width, int height)
    {
        m_view = std::make_unique<QOpenGLWidget>();
        m_view->resize(width, height);
        g_sceneMan->init(m_view.get());
        g_bobPhase = 0.0f;
        CameraLinks::get().miniMapViewport = nullptr;
        CameraLinks::get().setEditorViewMode = nullptr;
    }

    // Makes the mini-map report the given rectangle.
    static void setMiniMap(ViewportRect rect)
    {
        CameraLinks::get().miniMapViewport = [rect](ViewportRect& out) {
            out = rect;
            return true;
        };
    }

    CSceneMan& scene() { return *g_sceneMan; }

    std::unique_ptr<QOpenGLWidget> m_view;
};
