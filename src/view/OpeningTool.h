#pragma once
#include "plan/PlanPoint.h"
#include "math/CVector3.h"
#include "records/MaterialInfo.h"
#include "view/PlanTool.h"

#include <QList>
#include <QPoint>

class CHomeObject;
class CHouseEditor;

// Doors and windows in the walls: inserting the editor's placing item (a catalogue door or
// window, or a copy of one) into the wall under the cursor, and dragging the selected door
// or window along its wall or onto another wall in every view mode. The placement rules
// inside a wall (free spans, clearances, sizes) are the wall's; this tool finds the wall
// and the plan point and keeps the rooms, the drawing list and the bill in step.
//
// Installed in the house editor's opening slot, which hands it the left-button drags.
class COpeningTool : public CPlanTool
{
public:
    // Half widths asked of a wall's free span.
    static constexpr double doorHalfWidth = 70.0;
    static constexpr double windowHalfWidth = 60.0;

    explicit COpeningTool(CHouseEditor& editor) : m_editor(editor) {}

    // The editor's placing item (category 11115, kind 14 door or 15 window) set into the
    // wall under pos by OpeningPlacement::place, booking items; french asks for a French
    // window of the house's French-window size (a product named so sets that size). Null
    // when nothing was placed: no wall under pos, a sight line that misses the wall's axis,
    // no room on the wall, another kind, or a model that does not load (the opening is then
    // taken out again: nothing is inserted or booked). `whyNot` (may be null) receives the
    // text for the user when no wall is under pos or the wall has no room there; it stays
    // empty otherwise (a model that does not load has been told of by its reader).
    CHomeObject* insertOpening(QPoint pos, bool french, const QList<MaterialInfo>& items = {},
                               QString* whyNot = nullptr);

    // The user's texts for a door or window that was not set.
    static QString noWallText();
    static QString noRoomText();

    // The plan point on the axis of wall wallIndex that the user points at: the crossing
    // of the sight line (seen from above) from the hit point to the eye with the axis.
    bool projectToWallAxis(CPlanPoint* out, int wallIndex, const CVector3& hit) const;

    // Whether the house's selected door or window is under pos; point receives the hit.
    bool isSelectedOpeningUnder(QPoint pos, CVector3* point);

    // The first drag over the selected door or window starts dragging it; while dragging
    // every drag moves it (and consumes the event), along its wall or onto the wall under
    // the cursor when that wall has room for it.
    bool drag(int x, int y) override;

private:
    // Whether a door or window is nearest under pos; its wall's index, its index in that wall
    // and the 3D point under the cursor go to the pointers that are not null.
    bool openingUnder(QPoint pos, int* wallIndex, int* openingIndex, CVector3* point);
    // The plan point of a wall hit: rounded in the plan view, on the wall's axis otherwise.
    bool planPointOnWall(int wallIndex, const CVector3& hit, CPlanPoint* q) const;
    void dragOpening(CHomeObject* opening, int x, int y);

    CHouseEditor& m_editor;
};
