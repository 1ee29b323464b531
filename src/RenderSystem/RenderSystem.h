#pragma once

class CSceneMan;

// Interface of a renderer: handed the scene manager once per frame, it draws the scene's
// drawing list into the current GL context. The scene manager is not owned.
class CRenderSystem
{
public:
    CRenderSystem() = default;
    virtual ~CRenderSystem();

    // Draws the stored scene.
    virtual void renderScene() = 0;
    // The per-frame entry: stores scene and draws it.
    virtual void render(CSceneMan* scene) = 0;
    // State, viewport and camera set-up before renderScene().
    virtual void preRender() = 0;
    // Restores the state after renderScene().
    virtual void postRender() = 0;

protected:
    // The scene of the current frame, written by render().
    CSceneMan* scene = nullptr;
};
