#pragma once
#include "Scene/Material.h"
#include "Scene/MaterialUsageList.h"
#include "view/MaterialInfo.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVector>

#include <memory>
#include <mutex>

class CCeiling;
class CFloor;
class CFurniture;
class CHomeObject;
class CObject;
class CRoom;
class CTexture;
class CWall;
class QOpenGLWidget;
class QWidget;
class TextureFloatUI;

// The one house document: the walls with their doors and windows, the rooms found from
// the walls with their floors and ceilings, the ground slab, the furniture, the selected
// element, the two bills of materials, the running wall number and the settings and
// working values that the design view and the house-file readers share.
//
// The house owns the walls, rooms, furniture, room floors and ceilings and the ground
// slab it lists; the scene manager's drawing list only says what is drawn.
//
// Threads: the house-file loader threads add to the lists while the GUI thread reads and
// draws them. Every access from either side holds the document lock (documentMutex(),
// usually through a DocumentLock), which is recursive so that an edit may call
// operations that take it again.
class CHouse
{
public:
    // The fields as in the declarations below; the ground slab is created.
    CHouse();
    // Destroys every listed element (taking each out of the drawing list first), then
    // the members.
    ~CHouse();

    CHouse(const CHouse&) = delete;
    CHouse& operator=(const CHouse&) = delete;

    // The document lock, shared with the scene manager's list operations.
    static std::recursive_mutex& documentMutex();

    void setOwner(QWidget* owner) { ownerWidget = owner; }
    // workTexturePath = path; workTexture = a texture of the manager for it (the
    // manager's registry keeps the use).
    void setGroundTexture(const QString& path);
    // workTexturePath = empty; the working texture is given back to the manager.
    void releaseGroundTexture();
    void addView(QOpenGLWidget* view);
    // Removes the first equal entry.
    void removeView(QOpenGLWidget* view);
    // Repaints every registered view except sender (null: all).
    void updateViewsExcept(QOpenGLWidget* sender);

    // Records in which rooms a door or window opens: side A beyond the host's face 2,
    // side B beyond face 1. A side in no room puts the opening (once) in
    // openingsOutside.
    void attachOpening(CHomeObject* op);
    // Takes a door or window out of its rooms' opening lists and out of
    // openingsOutside, and forgets its rooms. A room that is no longer in `rooms`
    // (already destroyed) is not touched.
    void detachOpening(CHomeObject* op);

    // ---- Data ----
    QWidget* ownerWidget = nullptr;
    QList<QPointer<QOpenGLWidget>> views;
    QVector<CWall*> walls;
    CFloor* groundFloor = nullptr;
    QVector<CRoom*> rooms;
    QList<CFloor*> roomFloors;
    QList<CCeiling*> roomCeilings;
    QList<CFloor*> shownFloors;
    QList<CCeiling*> shownCeilings;
    // 0 plan, 1 3D orbit, 2 walk-through.
    int viewMode = 0;
    QList<CFurniture*> furniture;
    QList<CFurniture*> furnitureOutside;
    QList<CHomeObject*> openingsOutside;
    QString workTexturePath;
    CTexture* workTexture = nullptr;
    MATERIAL3D spareMaterials[2];
    CObject* selection = nullptr;
    QString filePath;
    TextureFloatUI* surfacePanel = nullptr;
    unsigned int brushTextureId = 0;
    QList<MaterialInfo> brushItems;
    double brushAngle = 0.0;
    CMaterialUsageList surfaceBill;
    CMaterialUsageList modelBill;
    // The number the next wall takes.
    int wallIdCounter = 0;
    int patternCounter = 0;
    double brushTileWidth = 0.0;
    double brushTileHeight = 0.0;
    std::unique_ptr<QObject> patternTexture;
    // Surface kind, index and side of the tile-laying panel.
    int patternTarget[3] = {0, 0, 0};
    QString appliedItemPath;
    QList<MaterialInfo> appliedItems;
    MaterialInfo appliedProduct;
    double viewCentreX = 0.0;
    double viewCentreY = 0.0;
    double frenchWindowWidth = 0.0;
    double frenchWindowHeight = 0.0;

private:
    void destroyElements();
};

// The house document, set by the main window when it creates the document and deleted
// by it at exit (null before and after).
extern CHouse* g_house;
