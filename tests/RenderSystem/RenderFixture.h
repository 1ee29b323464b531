#pragma once
#include "support/GLTestFixture.h"

#include "camera/Camera.h"
#include "RenderSystem/ImidientlyRenderSystem.h"
#include "Scene/House.h"
#include "document/DocumentSession.h"
#include "Scene/HomeObject.h"
#include "Scene/SceneMan.h"
#include "StdoutCapture.h"
#include "mesh/tModel.h"

#include <QOpenGLWidget>

#include <memory>
#include <vector>

// A 3D renderer set up as the GL view sets it up (lighting program, sky box, shadows
// off, speed priority) on the program's scene manager, whose 3D view is a widget of
// the frame buffer's size that is never shown. The objects a test puts into the
// drawing list are its own: the list is emptied, not destroyed, afterwards.
class RenderFixture : public GLTestFixture
{
protected:
    void SetUp() override
    {
        GLTestFixture::SetUp();
        if (HasFatalFailure())
            return;
        m_session = std::make_unique<DocumentSession>();
        m_house = &m_session->house();
        m_view = std::make_unique<QOpenGLWidget>();
        m_view->resize(width(), height());
        g_sceneMan->init(m_view.get());
        const float aspect = float(width()) / float(height());
        g_sceneMan->resize(-aspect, aspect, -1.0f, 1.0f, 1.0f, 10000.0f);
        g_sceneMan->getLights().clear();
        g_sceneMan->getLights().emplace_back();
        g_sceneMan->setSelectedObject(nullptr);

        m_renderer = std::make_unique<CImidientlyRS>();
        capturedStdout([&] {
            m_renderer->initGL();
            m_renderer->loadSkyBox();
        });
        m_renderer->setShadowEnabled(false);
        m_renderer->setRenderMode(11116);

        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        drainErrors();
    }

    void TearDown() override
    {
        g_sceneMan->objectListRef().clear();
        g_sceneMan->setSelectedObject(nullptr);
        g_sceneMan->getLights().clear();
        if (m_renderer && m_gl.makeCurrent())
            m_renderer->releaseGL();
        m_renderer.reset();
        m_house = nullptr;
        m_session.reset();
        m_view.reset();
        GLTestFixture::TearDown();
    }

    // View mode of both the scene manager and the house document.
    void setViewMode(int mode)
    {
        g_sceneMan->setViewMode(mode);
        m_house->viewMode = mode;
    }

    void add(CObject* obj) { g_sceneMan->addObject(obj); }

    // Looks at the xy plane from +z through a box of 400 x 400 around the origin;
    // pixel (128, 128) of a 256 x 256 view is the origin.
    void orthoFront()
    {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-200.0, 200.0, -200.0, 200.0, -1000.0, 1000.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }

    // The view's matrices from the scene manager's current camera, as a paint loads them.
    void loadCamera()
    {
        CCamera* camera = g_sceneMan->getCurrentCamera();
        ASSERT_NE(camera, nullptr);
        camera->loadProjection();
        camera->loadModelView();
    }

    // One paint of the 3D renderer with the current matrices.
    void frame() { m_renderer->render(g_sceneMan.get()); }

    std::unique_ptr<DocumentSession> m_session;
    CHouse* m_house = nullptr;
    std::unique_ptr<QOpenGLWidget> m_view;
    std::unique_ptr<CImidientlyRS> m_renderer;
};

// A quad or a box built through the home-object mesh builder.
namespace shapes {

inline MATERIAL3D material(const char* name, float r, float g, float b, float opacity = 1.0f)
{
    MATERIAL3D m;
    m.setName(name);
    m.setDiffuse(r, g, b);
    m.setAmbient(r, g, b);
    m.setSpecular(0.0f, 0.0f, 0.0f);
    m.setTransparencyPercent(opacity * 100.0f);
    return m;
}

// A rectangle in the plane z = `z` from (x0, y0) to (x1, y1), facing +z, as two
// triangles (or one quad when `quads`).
inline void frontRectangle(CHomeObject& obj, const MATERIAL3D& m, float x0, float y0, float x1, float y1, float z,
                           bool quads = false)
{
    obj.setMaterial(m);
    obj.normal3f(0.0f, 0.0f, 1.0f);
    if (quads) {
        obj.beginPrimitive(GL_QUADS);
        obj.vertex3f(x0, y0, z);
        obj.vertex3f(x1, y0, z);
        obj.vertex3f(x1, y1, z);
        obj.vertex3f(x0, y1, z);
    } else {
        obj.beginPrimitive(GL_TRIANGLES);
        obj.vertex3f(x0, y0, z);
        obj.vertex3f(x1, y0, z);
        obj.vertex3f(x1, y1, z);
        obj.vertex3f(x0, y0, z);
        obj.vertex3f(x1, y1, z);
        obj.vertex3f(x0, y1, z);
    }
    obj.endPrimitive();
}

// The faces of a box from (x0, y0, z0) to (x1, y1, z1) added to what the object draws: twelve
// triangles with face normals (or six quads when `quads`).
inline void boxFaces(CHomeObject& obj, const MATERIAL3D& m, float x0, float y0, float z0, float x1, float y1,
                     float z1, bool quads = false)
{
    const float c[8][3] = {{x0, y0, z0}, {x1, y0, z0}, {x1, y1, z0}, {x0, y1, z0},
                           {x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}};
    // Faces as corner quadruples, counter-clockwise seen from outside.
    const int faces[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 4, 7, 3}, {1, 2, 6, 5}, {0, 1, 5, 4}, {3, 7, 6, 2}};
    const float normals[6][3] = {{0, 0, -1}, {0, 0, 1}, {-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}};
    obj.setMaterial(m);
    obj.beginPrimitive(quads ? GL_QUADS : GL_TRIANGLES);
    for (int f = 0; f < 6; ++f) {
        obj.normal3fv(normals[f]);
        const int order[6] = {0, 1, 2, 0, 2, 3};
        if (quads) {
            for (int k = 0; k < 4; ++k)
                obj.vertex3fv(c[faces[f][k]]);
        } else {
            for (int k : order)
                obj.vertex3fv(c[faces[f][k]]);
        }
    }
    obj.endPrimitive();
}

// A box from (x0, y0, z0) to (x1, y1, z1) in the object's own coordinates: drawn as
// twelve triangles with face normals (or six quads when `quads`), and given a mesh
// model of one object named `meshName` with the eight shared corners, twelve
// outward-wound triangles and per-corner normals, for the stencil shadows.
inline void box(CHomeObject& obj, const MATERIAL3D& m, float x0, float y0, float z0, float x1, float y1, float z1,
                bool quads = false, const char* meshName = "box")
{
    const float c[8][3] = {{x0, y0, z0}, {x1, y0, z0}, {x1, y1, z0}, {x0, y1, z0},
                           {x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}};
    // Faces as corner quadruples, counter-clockwise seen from outside.
    const int faces[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 4, 7, 3}, {1, 2, 6, 5}, {0, 1, 5, 4}, {3, 7, 6, 2}};
    obj.resetMesh();
    boxFaces(obj, m, x0, y0, z0, x1, y1, z1, quads);

    auto model = std::make_shared<tModel>();
    t3DObject mesh;
    mesh.setName(meshName);
    mesh.vertexCount = 8;
    mesh.faceCount = 12;
    mesh.vertices = t3DObject::newVectorArray(8);
    mesh.normals = t3DObject::newVectorArray(8);
    mesh.faces = t3DObject::newFaceArray(12);
    const float mx = (x0 + x1) / 2, my = (y0 + y1) / 2, mz = (z0 + z1) / 2;
    for (int i = 0; i < 8; ++i) {
        mesh.vertices[i] = CVector3(c[i][0], c[i][1], c[i][2]);
        VECTOR3D n(c[i][0] - mx, c[i][1] - my, c[i][2] - mz);
        n.normalize();
        mesh.normals[i] = CVector3(n.x, n.y, n.z);
    }
    for (int f = 0; f < 6; ++f) {
        const int tri[2][3] = {{faces[f][0], faces[f][1], faces[f][2]}, {faces[f][0], faces[f][2], faces[f][3]}};
        for (int t = 0; t < 2; ++t)
            for (int k = 0; k < 3; ++k)
                mesh.faces[2 * f + t].vertexIndex[k] = tri[t][k];
    }
    model->objects.push_back(mesh);
    model->objectCount = 1;
    obj.model = model;
}

} // namespace shapes
