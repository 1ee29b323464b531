#pragma once
#include "Scene/HomeObject.h"

#include <QImage>
#include <QPointer>

class QOpenGLContext;
class QWidget;

// The ground of the plan view: a grey square centred on the plan origin with a grid
// every 20 cm (darker every 100 cm), a small red axis cross at the origin and the plan
// underlay on top: a picture drawn as a textured quad, or a DXF drawing painted over
// the view. Its pick quad makes a click on empty ground a hit named 11115, 120.
//
// The house editor owns the panel and draws it in its plan overlay; the panel is not in
// the scene manager's drawing list. The underlay's path, hidden flag and scale belong to
// the editor, which the panel reads through the installed PlanUnderlay
// (platform/PlanUnderlay.h) at every use; while none is installed there is no underlay.
//
// Construction makes no GL call. The drawing calls need the 3D view's context current.
// loadBackgroundTexture() may run without a current context: the picture is then kept
// and uploaded by the next drawing. The panel releases the texture it replaces and, when
// destroyed, its last one (in the context that made it, while that context lives).
class CBasePanel : public CHomeObject
{
public:
    struct Corner {
        int x = 0;
        int z = 0;
    };

    // Selection name of the ground panel (after the building-element category).
    static constexpr int pickCode = 120;

    CBasePanel(int width, int height);
    ~CBasePanel() override;

    CBasePanel(const CBasePanel&) = delete;
    CBasePanel& operator=(const CBasePanel&) = delete;

    // Corners from width and height: (-w/2, -h/2), (-w/2, h/2), (w/2, h/2), (w/2, -h/2),
    // halves truncated toward zero.
    void computeCorners();
    // A new underlay texture from the underlay path; a picture that does not read gives a
    // 128 x 128 texture of one dark blue, with a warning. Nothing for an empty path or
    // while no underlay is installed.
    void loadBackgroundTexture();
    // Ground quad, grid, axis cross and underlay.
    void drawGround(QWidget* view);
    void drawPictureUnderlay(QWidget* view);
    void drawDxfUnderlay(QWidget* view);
    // The ground quad under the names 11115 and 120, for GL selection.
    void drawPickQuad();

    int width() const { return m_width; }
    int height() const { return m_height; }
    const Corner* corners() const { return m_corners; }
    // Texture of the underlay picture; 0 until one has been uploaded.
    GLuint textureId() const { return m_textureId; }
    // A picture read by loadBackgroundTexture() and not uploaded yet.
    bool hasPendingTexture() const { return !m_pendingImage.isNull(); }

    // Colour of the ground quad.
    float color[3] = {0.75f, 0.75f, 0.75f};

    // Height of the ground quad and of the grid lines.
    static constexpr int groundLevel = -10;
    static constexpr int gridLevel = -9;
    // Grid spacing and the spacing of the darker lines.
    static constexpr int gridStep = 20;
    static constexpr int majorStep = 100;

    // Size in pixels of a picture file (0 x 0 when it does not read), the height capped at
    // 600 with the width scaled along.
    static void underlayPictureSize(const QString& path, double* w, double* h);

private:
    void uploadPendingTexture();
    void releaseTexture();
    QString underlayPath() const;

    int m_width = 0;
    int m_height = 0;
    Corner m_corners[4];
    GLuint m_textureId = 0;
    QOpenGLContext* m_textureContext = nullptr;
    QPointer<QObject> m_textureContextAlive;
    QImage m_pendingImage;
};
