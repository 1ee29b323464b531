#pragma once
#include <memory>

class CHouseEditor;
class COpeningTool;
class CWallDrawingTool;
class CWallPropertiesTool;

// The house editor's tools that the 3D view brings: drawing walls (on the editor's own
// prototype wall), the wall property dialog and doors and windows (inserting, dragging). Installed in the editor's slots for the
// lifetime of this object; the slots are given back when it goes.
class EditorTools
{
public:
    explicit EditorTools(CHouseEditor& editor);
    ~EditorTools();
    EditorTools(const EditorTools&) = delete;
    EditorTools& operator=(const EditorTools&) = delete;

    CWallDrawingTool& wallDrawing() const { return *m_wallDrawing; }
    CWallPropertiesTool& wallProperties() const { return *m_wallProperties; }
    COpeningTool& openings() const { return *m_openings; }

private:
    CHouseEditor& m_editor;
    std::unique_ptr<CWallDrawingTool> m_wallDrawing;
    std::unique_ptr<CWallPropertiesTool> m_wallProperties;
    std::unique_ptr<COpeningTool> m_openings;
};
