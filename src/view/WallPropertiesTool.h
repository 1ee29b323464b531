#pragma once
#include "view/PlanTool.h"
#include "view/WallPropertyChanges.h"

#include <QStringList>

#include <functional>

class CHouseEditor;
class CWall;
class WMDialog;

// The house editor's double click in the plan view: the wall under the cursor gets the
// wall property dialog, run modally; its four values change that wall (or every wall).
// A value the wall cannot take is told of in one box once the dialog has closed, and a
// wall with doors or windows becomes load-bearing only when the person agrees that they go.
class CWallPropertiesTool : public CPlanTool
{
public:
    struct Hooks
    {
        // The wall at a widget position, or null.
        std::function<CWall*(int x, int y)> wallAt;
        // Refits the selection's outline to a changed wall.
        std::function<void(CWall*)> refitPickBox;
        // Runs the filled dialog (default: modally).
        std::function<void(WMDialog&)> runDialog;
    };

    explicit CWallPropertiesTool(Hooks hooks);
    // Hooks that reach the editor: its wall pick and pick box.
    static Hooks hooksFor(CHouseEditor& editor);

    bool doubleClick(int x, int y) override;
    // The wall whose properties the dialog edited last (null before any).
    CWall* propertiesWall() const { return m_propertiesWall; }

    // Fills the dialog from the wall and connects its values to the wall's changes.
    void connectDialog(WMDialog& dialog, CWall* wall);
    // Tells of the values the last confirmation could not give the wall, if any, and
    // forgets them.
    void tellRefusals();

private:
    enum class Value { Length, Width, Height };
    // The line that says why the value was not given to the wall; empty when it was, or when
    // nothing was asked of it.
    static QString refusalLine(Value value, WallChange outcome);
    void noteRefusal(Value value, WallChange outcome);
    // Whether the wall may lose its doors and windows to become load-bearing.
    static bool mayBecomeLoadBearing(CWall* wall);

    QStringList m_refusals;
    Hooks m_hooks;
    WallPropertyChanges m_changes;
    CWall* m_propertiesWall = nullptr;
};
