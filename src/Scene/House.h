#pragma once
#include "Scene/Material.h"
#include "Scene/MaterialUsageList.h"
#include "Scene/SpliceShape.h"
#include "platform/RegionHandle.h"
#include "platform/Singleton.h"
#include "records/MaterialInfo.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QRegion>
#include <QString>
#include <QVector>

#include <functional>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

class CCeiling;
class CFloor;
class CFurniture;
class CHomeObject;
class CObject;
class CRgn;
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
class CHouse : public cSingleton<CHouse>
{
public:
    // The fields as in the declarations below; the ground slab is created. The house is
    // g_house from the start of its construction to the end of its destruction; its owner
    // holds the document lock around both when loader threads may be running.
    CHouse();
    // Destroys every listed element (taking each out of the drawing list first), then
    // the members.
    ~CHouse();

    CHouse(const CHouse&) = delete;
    CHouse& operator=(const CHouse&) = delete;

    static CHouse* instance() { return cSingleton<CHouse>::instance(); }

    // The document lock, shared with the scene manager's list operations.
    static std::recursive_mutex& documentMutex();

    void setOwner(QWidget* owner) { ownerWidget = owner; }
    // workTexturePath = path; workTexture = a texture of the manager for it, tiled for the
    // product applied (the default tile size for null; the manager's registry keeps the use).
    void setGroundTexture(const QString& path, const MaterialInfo* product = nullptr);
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

    // ---- Document operations ----
    // Empties the document for a new, opened or imported design: rooms, furniture, walls
    // (with their openings), room floors and ceilings are destroyed, the drawing list is
    // emptied (what the house does not own is only unlinked), the selection, both bills,
    // the texture registry, the brush, the pattern renderer, the surface panel and the
    // catalogue model list are reset, and the wall and pattern counters return to 0. The
    // ground slab, the file path, the view centre and the other settings stay.
    void clear();
    // The delete command: removes the selected piece of furniture, wall (with its doors
    // and windows; the walls joined to it get square ends) or door or window, with their
    // bill entries, and clears the selection wherever it is held. Anything else, or no
    // selection: nothing. Rooms are not recomputed (the caller runs room detection).
    void deleteSelection();
    // Takes the wall out of `walls` and destroys it with its doors and windows, whose
    // bill entries go and which leave their rooms and openingsOutside.
    void removeWall(CWall* wall);
    // Records the room that holds the piece's plan point (or furnitureOutside).
    void attachFurniture(CFurniture* piece);
    void detachFurniture(CFurniture* piece);

    // ---- Overlap tests on plan regions ----
    // A wall other than obj overlaps `region`, or a piece of furniture other than obj
    // overlaps it and their height ranges meet.
    bool regionCollides(CFurniture* obj, const CRgn* region);
    // regionCollides with obj's own plan region.
    bool objectCollides(CFurniture* obj);
    // A wall other than obj overlaps obj's plan region.
    bool overlapsWall(CHomeObject* obj);
    // A piece of furniture other than obj overlaps obj's plan region (no height test).
    bool overlapsFurniture(CHomeObject* obj);

    // ---- Rooms after room detection ----
    // Per room: openings emptied, the wall part along each edge (edgeFrom, edgeTo,
    // edgeCorners) and the ceiling height (tallest related wall less 1); then every door and
    // window is related to its rooms and the floors and ceilings are rebuilt.
    void updateRooms();

    // Room detection's share of updateRooms, split so that the costly parts run without the
    // document lock: the faces of the walls are copied under the lock, each new room's edges
    // and surfaces are made from the copies, and placeDetectedRooms puts them in place.
    struct WallFace
    {
        int corners[8] = {0, 0, 0, 0, 0, 0, 0, 0};   // the whole wall's section
        double length = 0.0;
        int height = 0;
    };
    static WallFace faceOf(const CWall& wall);
    // The room's edge parts (edgeFrom, edgeTo, edgeCorners) and ceiling height from the faces
    // of its related walls (faces fills in a wall's face, false for a wall it does not know:
    // that edge has none).
    static void measureEdges(CRoom& room, const std::function<bool(const CWall*, WallFace*)>& faces);
    // A room's new floor and ceiling, made from its outline alone.
    struct FreshSurfaces
    {
        CFloor* floor = nullptr;
        CCeiling* ceiling = nullptr;
        // With compared: the old surface that decides what becomes of each (index, code 1
        // the same region or 0 holding it), none when no old surface is: of the comparisons
        // rebuildFloorsAndCeilings makes, the one it acts on.
        bool compared = false;
        std::vector<std::pair<int, int>> floorCodes;
        std::vector<std::pair<int, int>> ceilingCodes;
    };
    // The room floors and ceilings in place with copies of their regions (under the lock).
    struct SurfaceSnapshot
    {
        QList<CFloor*> floors;
        QList<CCeiling*> ceilings;
        std::vector<QRegion> floorRegions;
        std::vector<QRegion> ceilingRegions;
        std::vector<int> ceilingHeights;
    };
    SurfaceSnapshot snapshotSurfaces() const;
    // A snapshot's floors and ceilings indexed once, to compare new regions with them as
    // makeComparedSurfaces does (no lock needed). The snapshot must outlive it.
    class SurfaceComparer
    {
    public:
        explicit SurfaceComparer(const SurfaceSnapshot& old);
        ~SurfaceComparer();
        // The codes of a new floor and ceiling of the region (compared, no surfaces). The
        // region is read only when there are old surfaces to compare it with (a rectangle's
        // Qt region is made on first read).
        FreshSurfaces codes(const RegionHandle& region) const;
        // The codes that leave a room its own floor and ceiling: for a room without a region
        // (beyond the coordinates regions take), whose surfaces no region comparison can
        // find. Both must be among the snapshot's; otherwise no codes, and nothing is kept.
        FreshSurfaces ownCodes(const CFloor* floor, const CCeiling* ceiling) const;
        // keepsOldSurfaces against the snapshot's ceiling heights.
        bool keepsOld(const FreshSurfaces& made, int ceilingHeight) const;

    private:
        friend class CHouse;
        struct Index;
        std::unique_ptr<Index> m_index;
    };
    // Each room's surfaces compared with the snapshot's (no lock needed), into fresh. A room
    // that will keep both its old floor and its old ceiling (the same regions, the ceiling at
    // the same height) gets its codes only, no new surfaces (floor and ceiling null): they
    // would be thrown away. False, with what was made left in fresh, when stop says so.
    static bool makeComparedSurfaces(const std::vector<CRoom*>& rooms,
                                     std::unordered_map<const CRoom*, FreshSurfaces>& fresh,
                                     const SurfaceSnapshot& old, const std::function<bool()>& stop);
    // A new floor and ceiling for the room, their tiles counted and their meshes left to be
    // built on first use (CObject::meshDeferred).
    static FreshSurfaces makeSurfaces(const CRoom& room);
    // Whether compared surfaces would leave a room its old floor and ceiling as they are: both
    // compare as the same region, the ceiling at the room's height (ceilingHeights by the old
    // ceilings' order).
    static bool keepsOldSurfaces(const FreshSurfaces& made, const std::vector<int>& ceilingHeights,
                                 int ceilingHeight);
    static void destroyFresh(FreshSurfaces& surfaces);
    // updateRooms for rooms whose edges are measured: a room that has fresh surfaces in the
    // map takes them (the map gives them up), any other room is measured and gets its
    // surfaces here; comparisons made against `compared` are used while its surfaces are still
    // those in place. Under the document lock.
    // New objects not needed after all go into discarded (when given), for the caller to
    // delete once the lock is given back.
    void placeDetectedRooms(std::unordered_map<const CRoom*, FreshSurfaces>& fresh,
                            const SurfaceSnapshot* compared = nullptr, std::vector<CObject*>* discarded = nullptr);

    // Gives every room a new floor and ceiling; one whose region equals an old one's
    // keeps the old object, one lying within an old one takes over its look and products
    // (recounted into surfaceBill). Old floors and ceilings that no room keeps leave the
    // drawing list and the bill and are destroyed.
    void rebuildFloorsAndCeilings(std::unordered_map<const CRoom*, FreshSurfaces>* fresh = nullptr,
                                  const SurfaceSnapshot* compared = nullptr,
                                  std::vector<CObject*>* discarded = nullptr);
    // Region comparison of an old (a) and a new (b) surface: -1 disjoint, 1 the same,
    // 0 b lies within a, -2 a lies within b, -3 partial overlap.
    static int compareFloorRegions(const CFloor* a, const CFloor* b);
    static int compareCeilingRegions(const CCeiling* a, const CCeiling* b);
    // Pieces per tile of each product by its laying pattern, then count = pieces x
    // tileCount and area = width x (length x count / 10) / 10 (a pattern type without a
    // rule keeps its count).
    static void recountProducts(QList<MaterialInfo>& products, int tileCount);

    // What the design view adds to clearing and deleting: the surface panel's reset,
    // the furniture picker's forgetting of its selection, and the window's forgetting of
    // a piece of furniture it shows (called with the piece just before it is destroyed,
    // with null when every piece goes). Any may be empty.
    struct ViewHooks
    {
        std::function<void()> resetSurfacePanel;
        std::function<void()> clearPickerSelection;
        std::function<void(const CFurniture*)> forgetFurniture;
    };
    static ViewHooks& viewHooks();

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
    // Earlier pattern renderers whose textures surfaces still draw with; the house owns
    // every one it was given (adoptPatternTexture) until it is cleared.
    std::vector<std::unique_ptr<QObject>> earlierPatternTextures;
    // Makes renderer the pattern texture, keeping the previous one alive.
    void adoptPatternTexture(std::unique_ptr<QObject> renderer)
    {
        if (patternTexture)
            earlierPatternTextures.push_back(std::move(patternTexture));
        patternTexture = std::move(renderer);
    }
    // The tile-laying pattern being laid or rebuilt from a house file.
    SpliceShape spliceShape;
    // The products of the surface whose stored materials are being rebuilt.
    QList<MaterialInfo> surfaceProducts;
    // RGBA pixels (bottom row first) of the last pattern image read back; empty until one is.
    std::vector<unsigned char> patternPixels;
    // Surface kind, index and side of the tile-laying panel.
    int patternTarget[3] = {0, 0, 0};
    QString appliedItemPath;
    QList<MaterialInfo> appliedItems;
    double viewCentreX = 0.0;
    double viewCentreY = 0.0;
    double frenchWindowWidth = 0.0;
    double frenchWindowHeight = 0.0;

private:
    // One rebuild of the rooms' floors and ceilings, step by step (HouseSurfaceRebuild.cpp).
    class SurfaceRebuild;

    void destroyElements();
    // Takes a floor or ceiling out of the house's lists, the drawing list and the
    // selection and destroys it; texture names that another surface of the house still
    // draws with are left to that surface.
    void destroySurface(CObject* surface);
    // destroySurface for each surface in turn, walking the house's lists once; with
    // discarded, the surfaces go there to be deleted by the caller (after the lock).
    void destroySurfaces(const std::vector<CObject*>& surfaces, std::vector<CObject*>* discarded);
    // Takes the object out of the selection (house and scene manager) when selected.
    void deselect(CObject* obj);
};

// The house document, always CHouse::instance(): the document session's house (null before
// and after the session), or a house a test made while it lives.
inline constexpr cSingletonHandle<CHouse> g_house{};
