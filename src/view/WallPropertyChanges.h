#pragma once
#include <functional>

class CWall;

// What the wall property dialog changes on a wall of the house (g_house): length,
// thickness, height and the load-bearing flag, each in centimetres, with the trimming,
// joints and room detection that follow. Values below the minimums (length 20, thickness
// 5, height 10) or equal to the wall's own are ignored, as is a wall that is null or not
// in the house. Each change holds the document lock throughout.
class WallPropertyChanges
{
public:
    // `refitPickBox` is called with the wall when the outline around the selection must
    // follow it (the house editor's pick box); it may be empty.
    explicit WallPropertyChanges(std::function<void(CWall*)> refitPickBox = {});

    // Moves the free end (the end, or the start when only the end is joined); a wall joined
    // at both ends keeps its length.
    void changeWallLength(CWall* wall, int length);
    // Square end cuts, the new half thickness (width / 2) and the joints cut again: for the
    // wall, or for every wall with allWalls (then also when the wall already has it).
    void changeWallWidth(CWall* wall, int width, bool allWalls);
    void changeWallHeight(CWall* wall, int height, bool allWalls);
    // A wall that becomes load-bearing loses its doors and windows. The dialog sends the
    // flag on every confirmation, so a wall that stays as it was keeps them.
    void changeWallFlag(CWall* wall, bool loadBearing);

private:
    void refitIfSelected(CWall* wall);

    std::function<void(CWall*)> m_refitPickBox;
};
