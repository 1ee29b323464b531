// The sky box and light 0 of the renderer for each time of day.
#include "RenderSystem/ImidientlyRenderSystem.h"

#include "camera/Camera.h"
#include "Scene/Light.h"
#include "Scene/SceneMan.h"
#include "math/VECTOR3D.h"

#include <QtGlobal>

namespace {

// Each row ties one time of day to its light and its six pictures. The pictures stand in the order
// down, left, back, up, front, right, which Face::texture indexes, so reordering them puts
// pictures on the wrong walls. Noon must stay at index 1, where timeOfDaySetting() falls back. The
// fourth position component is 0, which OpenGL reads as a direction and not as a point.
const TimeOfDaySetting kTimesOfDay[] = {
    {TIME_EVENING,
     {0.0f, 4000.0f, -1000.0f, 0.0f},
     {252.0f / 255.0f, 235.0f / 255.0f, 205.0f / 255.0f},
     {0.3f, 0.3f, 0.3f},
     {0.3f, 0.3f, 0.3f},
     {"./SkyBox/DownEvening1.jpg", "./SkyBox/LeftEvening1.jpg", "./SkyBox/BackEvening1.jpg",
      "./SkyBox/UpEvening1.jpg", "./SkyBox/FrontEvening1.jpg", "./SkyBox/RightEvening1.jpg"}},
    {TIME_NOON,
     {0.0f, 9000.0f, 0.0f, 0.0f},
     {237.0f / 255.0f, 246.0f / 255.0f, 253.0f / 255.0f},
     {237.0f / 255.0f, 246.0f / 255.0f, 253.0f / 255.0f},
     {0.0f, 0.0f, 0.0f},
     {"./SkyBox/DownNoon.jpg", "./SkyBox/LeftNoon.jpg", "./SkyBox/BackNoon.jpg", "./SkyBox/UpNoon.jpg",
      "./SkyBox/FrontNoon.jpg", "./SkyBox/RightNoon.jpg"}},
    {TIME_MORNING,
     {0.0f, 4000.0f, 1000.0f, 0.0f},
     {208.0f / 255.0f, 227.0f / 255.0f, 235.0f / 255.0f},
     {0.3f, 0.3f, 0.3f},
     {0.3f, 0.3f, 0.3f},
     {"./SkyBox/downmorning.jpg", "./SkyBox/leftmorning.jpg", "./SkyBox/backmorning.jpg",
      "./SkyBox/upmorning.jpg", "./SkyBox/frontmorning.jpg", "./SkyBox/rightmorning.jpg"}},
};

struct Corner
{
    float s, t;
    float x, y, z;
};

struct Face
{
    int texture;  // index into the sky textures
    // Points inward, towards the eye: the floor at y = -100 has (0, 1, 0). Lighting is off while
    // the box is drawn, so it does not change the colours.
    float normal[3];
    Corner corners[4];
};

// The cube of side 200 around the eye, face by face in drawing order.
const Face kFaces[6] = {
    {0, {0, 1, 0}, {{0, 0, -100, -100, 100}, {1, 0, 100, -100, 100}, {1, 1, 100, -100, -100}, {0, 1, -100, -100, -100}}},
    {1, {1, 0, 0}, {{1, 0, -100, -100, 100}, {0, 0, -100, -100, -100}, {0, 1, -100, 100, -100}, {1, 1, -100, 100, 100}}},
    {2, {0, 0, 1}, {{1, 0, -100, -100, -100}, {0, 0, 100, -100, -100}, {0, 1, 100, 100, -100}, {1, 1, -100, 100, -100}}},
    {3, {0, -1, 0}, {{0, 0, -100, 100, -100}, {0, 1, 100, 100, -100}, {1, 1, 100, 100, 100}, {1, 0, -100, 100, 100}}},
    {4, {0, 0, -1}, {{0, 0, -100, -100, 100}, {1, 0, 100, -100, 100}, {1, 1, 100, 100, 100}, {0, 1, -100, 100, 100}}},
    {5, {-1, 0, 0}, {{0, 0, 100, -100, 100}, {1, 0, 100, -100, -100}, {1, 1, 100, 100, -100}, {0, 1, 100, 100, 100}}},
};

}

// Searches the table row by row; a code that no row has gets the noon row, so callers can rely on
// a valid reference into static data.
const TimeOfDaySetting& CImidientlyRS::timeOfDaySetting(int code)
{
    for (const TimeOfDaySetting& row : kTimesOfDay) {
        if (row.code == code)
            return row;
    }
    return kTimesOfDay[1];
}

// Uses the same lookup as loadSkyBox(), so an unknown code gives noon light together with the noon
// pictures.
void CImidientlyRS::applyTimeOfDayLight(int code, CLight& light)
{
    const TimeOfDaySetting& row = timeOfDaySetting(code);
    light.setPositionv(row.position);
    light.setAmbientv(row.ambient);
    light.setDiffusev(row.diffuse);
    light.setSpecularv(row.specular);
}

// Applies the current m_timeOfDay: first light 0, then the textures. It needs a current GL context
// and has to run again after m_timeOfDay changes, because drawing only binds what was uploaded
// here.
void CImidientlyRS::loadSkyBox()
{
    const TimeOfDaySetting& row = timeOfDaySetting(m_timeOfDay);
    // scene is null until render() has stored one, hence the global manager as second choice. With
    // neither, the light is skipped but the textures are still loaded.
    if (CSceneMan* sceneMan = scene ? scene : g_sceneMan.get()) {
        std::vector<CLight>& lights = sceneMan->getLights();
        // The view adds light 0 before the first load; should it be missing, it is made
        // here rather than written past the end of the list.
        if (lights.empty()) {
            lights.emplace_back();
            lights.back().setLightId(GL_LIGHT0);
        }
        applyTimeOfDayLight(m_timeOfDay, lights.front());
    }

    // GL_CURRENT_BIT covers values such as the current colour but no enable flags, so
    // GL_TEXTURE_2D is still enabled after the glPopAttrib() below.
    glPushAttrib(GL_CURRENT_BIT);
    glEnable(GL_TEXTURE_2D);

    // Has to come before glGenTextures(), which overwrites the stored names; the old textures
    // could not be deleted afterwards.
    deleteSkyTextures();
    glGenTextures(1, &whiteTexture);
    glBindTexture(GL_TEXTURE_2D, whiteTexture);
    // Alpha 1 of 255: the white texture keeps colours and scales alpha down.
    const GLubyte white[4] = {255, 255, 255, 1};
    // Fits every upload in this method, since RGBA pixels take 4 bytes and each row is therefore a
    // multiple of 4.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    // A mipmap filter normally needs the smaller levels too, but for a 1x1 picture level 0 is
    // already the whole chain.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);

    glGenTextures(6, skyTextures);
    for (int i = 0; i < 6; ++i) {
        QImage picture;
        // A picture that fails to load is replaced by a plain, nearly black 128x128 one, so the
        // other faces still load and all six textures get an image.
        if (!picture.load(QString::fromLatin1(row.faces[i]))) {
            qWarning("Could not read image file, using single-color instead.");
            picture = QImage(128, 128, QImage::Format_RGB32);
            picture.fill(20u);
        }
        // RGBA8888 gives the byte order that GL_RGBA with GL_UNSIGNED_BYTE expects. QImage stores
        // the top row first and OpenGL the bottom row, so the flip makes t = 0 the lower edge, as
        // kFaces assumes.
        uploadImage = picture.convertToFormat(QImage::Format_RGBA8888).mirrored();
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        glBindTexture(GL_TEXTURE_2D, skyTextures[i]);
        // The internal format 3 is the old way to ask for RGB, so alpha is dropped. OpenGL copies
        // the pixels during the call, which lets the next round reuse uploadImage.
        glTexImage2D(GL_TEXTURE_2D, 0, 3, uploadImage.width(), uploadImage.height(), 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, uploadImage.constBits());
        // Repeating would blend the opposite border into the edge texels and show seams where the
        // faces meet.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // The default minifying filter wants mipmaps; with only level 0 uploaded the texture would
        // be incomplete.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    }
    glPopAttrib();
}

void CImidientlyRS::drawSkyBox()
{
    CSceneMan* sceneMan = scene ? scene : g_sceneMan.get();
    const CCamera* camera = sceneMan ? sceneMan->getCurrentCamera() : nullptr;
    drawSkyBoxAt(camera ? camera->getEye() : VECTOR3D());
}

// Moves the cube to the eye, so its walls stay 100 units away however far the camera travels. The
// view transform must already be on the current matrix stack; the matrix and attributes are
// restored at the end.
void CImidientlyRS::drawSkyBoxAt(const VECTOR3D& eye)
{
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glPushMatrix();
    glTranslatef(eye.x, eye.y, eye.z);

    // Without this the walls, only 100 units away, would hide all scenery beyond them. It also
    // means the box has to be drawn before the scene, which then paints over it.
    glDepthMask(GL_FALSE);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_CULL_FACE);
    glActiveTexture(GL_TEXTURE0);
    // The pictures are modulated by the current colour: white, whatever colour the last
    // drawing left (Mesa's glPopAttrib does not give the current colour back).
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);

    for (const Face& face : kFaces) {
        glBindTexture(GL_TEXTURE_2D, skyTextures[face.texture]);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glBegin(GL_QUADS);
        glNormal3fv(face.normal);
        for (const Corner& c : face.corners) {
            glTexCoord2f(c.s, c.t);
            glVertex3f(c.x, c.y, c.z);
        }
        glEnd();
    }

    glPopMatrix();
    glPopAttrib();
}
