/*
 * Creates the three tools, wires them to the house editor and installs them in its slots. The
 * editor gets plain pointers while this object keeps ownership, so the editor has to outlive it.
 */
#include "view/EditorTools.h"

#include "view/HouseEditor.h"
#include "view/OpeningTool.h"
#include "view/WallDrawingTool.h"
#include "view/WallPropertiesTool.h"

EditorTools::EditorTools(CHouseEditor& editor)
    : m_editor(editor), m_wallDrawing(std::make_unique<CWallDrawingTool>(&editor.prototypeWall())),
      m_wallProperties(std::make_unique<CWallPropertiesTool>(CWallPropertiesTool::hooksFor(editor))),
      m_openings(std::make_unique<COpeningTool>(editor))
{
    m_wallDrawing->setHooks(CWallDrawingTool::hooksFor(editor));
    m_editor.installTool(CHouseEditor::WallDrawingTool, m_wallDrawing.get());
    m_editor.installTool(CHouseEditor::WallPropertiesTool, m_wallProperties.get());
    m_editor.installTool(CHouseEditor::OpeningTool, m_openings.get());
}

// Each slot is emptied only if it still holds this object's tool, so one installed later by
// someone else stays. This body runs before the members are destroyed, so no slot is left pointing
// at a deleted tool.
EditorTools::~EditorTools()
{
    if (m_editor.tool(CHouseEditor::WallDrawingTool) == m_wallDrawing.get())
        m_editor.installTool(CHouseEditor::WallDrawingTool, nullptr);
    if (m_editor.tool(CHouseEditor::WallPropertiesTool) == m_wallProperties.get())
        m_editor.installTool(CHouseEditor::WallPropertiesTool, nullptr);
    if (m_editor.tool(CHouseEditor::OpeningTool) == m_openings.get())
        m_editor.installTool(CHouseEditor::OpeningTool, nullptr);
}
