/*
 * Carries out an armed copy of a door or window when a wall is pressed. The source is first looked
 * up in the house, then its kind and model become the editor's placing item and the opening tool
 * inserts it at the pressed point.
 */
#include "view/OpeningCopy.h"

#include "Scene/DocumentLock.h"
#include "Scene/House.h"
#include "Scene/ObjectType.h"
#include "Scene/Wall.h"
#include "Scene/WallOpening.h"
#include "view/EditorTools.h"
#include "view/GLWidget.h"
#include "view/HouseEditor.h"
#include "view/OpeningTool.h"

CHomeObject* OpeningCopy::pending() const
{
    if (!m_pending || !g_house)
        return nullptr;
    // Only an opening still standing in a wall of the house can be copied.
    DocumentLock lock;
    // The stored pointer is only compared, not dereferenced, so it may outlive its opening.
    for (const CWall* wall : g_house->walls)
        if (wall && wall->openings.contains(m_pending))
            return m_pending;
    return nullptr;
}

bool OpeningCopy::placeAt(QPoint pos)
{
    CHomeObject* source = pending();
    if (!source) {
        // With nothing armed the result is true; an armed copy whose source is gone is dropped and
        // gives false.
        const bool wasArmed = m_pending != nullptr;
        m_pending = nullptr;
        return !wasArmed;
    }
    CHouseEditor* editor = g_houseEditor;
    EditorTools* tools = m_view.editorTools();
    if (!editor || !tools)
        return false;
    const int wallIndex = editor->pickWall(pos, nullptr);
    // What to tell the user, shown once the document is free again.
    QString refusal;
    bool placed = false;
    {
        DocumentLock lock;
        if (wallIndex < 0 || wallIndex >= g_house->walls.size()) {
            m_pending = nullptr;
            return false;
        }
        const CWallOpening* model = CWallOpening::from(source);
        if (g_house->walls[wallIndex] && g_house->walls[wallIndex]->isMainWall) {
            refusal = QObject::tr("承重墙不能放置门窗");
        } else if (g_house->selection && model) {
            editor->setPlacingItem(CategoryBuildingElement, source->getKind() == KindDoor ? KindDoor : KindWindow,
                                   model->getFilePath());
            // Takes the document lock again inside this one and picks the wall anew from pos.
            placed = tools->openings().insertOpening(pos, false, source->usageItems, &refusal) != nullptr;
        }
    }
    if (!refusal.isEmpty())
        m_view.showErrorInfo(refusal);
    // A refused copy stays armed for the next press.
    if (!placed)
        return false;
    m_pending = nullptr;
    return true;
}
