#pragma once
#include <functional>

class CWall;

// What became of one change, so that the dialog's caller can tell the person of a refusal.
enum class WallChange {
    Made,
    // The wall already had the value.
    AlreadySo,
    // The value is below the least a wall may have.
    BelowMinimum,
    // A new length for a wall whose ends are both joined to other walls.
    BothEndsJoined,
    // The wall's doors or windows would not fit: a height below the head of one of them (of
    // any wall's, for all walls), or a length too short to keep them all.
    OpeningsInTheWay,
    // A new length that ends the wall on another in one of its doors or windows (the split
    // there would delete it).
    EndsOnAnOpening,
    // No wall, or not one of the house's.
    NotInHouse,
};

// What the wall property dialog changes on a wall of the house (g_house): length,
// thickness, height and the load-bearing flag, each in centimetres, with the trimming and
// joints that follow and the plan rebuilt through rooms/PlanRebuild (a length: the walls'
// plan; a thickness: the walls' faces; a height or the flag: the wall in place). Values
// below the minimums (length 20, thickness 5, height 10) or equal to the wall's own are
// ignored, as is a wall that is null or not in the house. Each change holds the document
// lock throughout.
class WallPropertyChanges
{
public:
    static constexpr int leastLength = 20;
    static constexpr int leastWidth = 5;
    static constexpr int leastHeight = 10;

    // `refitPickBox` is called with the wall when the outline around the selection must
    // follow it (the house editor's pick box); it may be empty.
    explicit WallPropertyChanges(std::function<void(CWall*)> refitPickBox = {});

    // Moves the free end (the end, or the start when only the end is joined); a wall joined
    // at both ends keeps its length, and so does one whose doors or windows would not fit or
    // whose new end would lie in another wall's door or window.
    WallChange changeWallLength(CWall* wall, int length);
    // Square end cuts, the new half thickness (width / 2) and the joints cut again: for the
    // wall, or for every wall with allWalls (then also when the wall already has it).
    WallChange changeWallWidth(CWall* wall, int width, bool allWalls);
    // No wall is made lower than the head of one of its doors or windows.
    WallChange changeWallHeight(CWall* wall, int height, bool allWalls);
    // A wall that becomes load-bearing loses its doors and windows. The dialog sends the
    // flag on every confirmation, so a wall that stays as it was keeps them.
    WallChange changeWallFlag(CWall* wall, bool loadBearing);

private:
    void refitIfSelected(CWall* wall);

    std::function<void(CWall*)> m_refitPickBox;
};
