/*
 * Opens the property dialog for the wall under a double click and passes each confirmed value on
 * to WallPropertyChanges. doubleClick picks the wall, connects the dialog and runs it; while it
 * runs, its signals change the wall and noteRefusal gathers a line for each value refused.
 * tellRefusals then shows those lines together, so it has to follow the dialog's run.
 */
#include "view/WallPropertiesTool.h"

#include "Scene/DocumentLock.h"
#include "Scene/House.h"
#include "Scene/ObjectType.h"
#include "Scene/Wall.h"
#include "platform/Prompter.h"
#include "view/HouseEditor.h"
#include "view/WMDialog.h"

#include <QObject>

#include <utility>

// m_changes reads m_hooks, not the parameter, which has been moved from by then. This relies on
// m_hooks being declared before m_changes in the class.
CWallPropertiesTool::CWallPropertiesTool(Hooks hooks)
    : m_hooks(std::move(hooks)), m_changes(m_hooks.refitPickBox)
{
}

CWallPropertiesTool::Hooks CWallPropertiesTool::hooksFor(CHouseEditor& editor)
{
    // The lambdas keep a plain pointer to the editor, so the editor must outlive the hooks.
    // runDialog stays empty, which makes doubleClick run the dialog modally itself.
    Hooks hooks;
    CHouseEditor* e = &editor;
    hooks.wallAt = [e](int x, int y) -> CWall* {
        CHouseEditor::PickNames names{};
        const int count = e->hitTest(x, y, names, nullptr, CHouseEditor::PickWalls);
        // A wall pick needs three names: category, kind and the index into the house's walls.
        if (count < 3 || names[0] != CategoryBuildingElement || names[1] != KindWall || !g_house)
            return nullptr;
        const int index = names[2];
        return index >= 0 && index < g_house->walls.size() ? g_house->walls[index] : nullptr;
    };
    hooks.refitPickBox = [e](CWall* wall) { e->fitPickBox(wall); };
    return hooks;
}

void CWallPropertiesTool::connectDialog(WMDialog& dialog, CWall* wall)
{
    // The values are filled in before the signals are connected, so filling the dialog cannot
    // change the wall.
    dialog.setValues(int(wall->getLength()), 2 * wall->getHalfThickness(), wall->getHeight(), wall->isMainWall);
    m_refusals.clear();
    // The dialog is also the context object, so the connections end with it; this tool and the
    // hooks must last as long as the dialog runs.
    QObject::connect(&dialog, &WMDialog::changeWallLength, &dialog, [this, wall](int length) {
        noteRefusal(Value::Length, m_changes.changeWallLength(wall, length));
    });
    QObject::connect(&dialog, &WMDialog::changeWallWidth, &dialog, [this, wall](int width, bool all) {
        noteRefusal(Value::Width, m_changes.changeWallWidth(wall, width, all));
    });
    QObject::connect(&dialog, &WMDialog::changeWallHeight, &dialog, [this, wall](int height, bool all) {
        noteRefusal(Value::Height, m_changes.changeWallHeight(wall, height, all));
    });
    QObject::connect(&dialog, &WMDialog::changeWallFlag, &dialog, [this, wall](bool loadBearing) {
        // The question comes before the change, because changeWallFlag removes the openings
        // without asking.
        if (loadBearing && !mayBecomeLoadBearing(wall))
            return;
        m_changes.changeWallFlag(wall, loadBearing);
    });
}

QString CWallPropertiesTool::refusalLine(Value value, WallChange outcome)
{
    switch (outcome) {
    case WallChange::BelowMinimum: {
        const QString name = value == Value::Length  ? QObject::tr("长度")
                             : value == Value::Width ? QObject::tr("宽度")
                                                     : QObject::tr("高度");
        const int least = value == Value::Length  ? WallPropertyChanges::leastLength
                          : value == Value::Width ? WallPropertyChanges::leastWidth
                                                  : WallPropertyChanges::leastHeight;
        // The minimums are in centimetres and the message in millimetres: a least length of 20 is
        // shown as 200.
        return QObject::tr("墙体%1未修改：%1不能小于%2毫米。").arg(name).arg(10 * least);
    }
    case WallChange::BothEndsJoined:
        return QObject::tr("墙体长度未修改：这面墙的两端都连着其他墙体。");
    case WallChange::OpeningsInTheWay:
        // A width change does not give this outcome, so whatever is not a height is a length.
        return value == Value::Height ? QObject::tr("墙体高度未修改：墙体不能低于墙上的门窗。")
                                      : QObject::tr("墙体长度未修改：墙上的门窗放不下。");
    case WallChange::EndsOnAnOpening:
        return QObject::tr("墙体长度未修改：墙体会连接在其他墙体的门窗上。");
    // These outcomes give an empty line, which noteRefusal drops.
    case WallChange::Made:
    case WallChange::AlreadySo:
    case WallChange::NotInHouse:
        break;
    }
    return QString();
}

void CWallPropertiesTool::noteRefusal(Value value, WallChange outcome)
{
    const QString line = refusalLine(value, outcome);
    if (!line.isEmpty())
        m_refusals.append(line);
}

bool CWallPropertiesTool::mayBecomeLoadBearing(CWall* wall)
{
    // The count is taken under the lock, but the lock is released before the box opens, so it is
    // not held while the person decides. A wall that is gone or already load-bearing leaves the
    // count at 0 and no question is asked.
    int openings = 0;
    {
        DocumentLock lock;
        if (g_house && g_house->walls.contains(wall) && !wall->isMainWall)
            openings = wall->openingCount();
    }
    if (openings == 0)
        return true;
    PromptBox box;
    box.icon = PromptBox::Question;
    box.title = QObject::tr("墙体属性修改");
    box.text = QObject::tr("承重墙不能放置门窗。设为承重墙会删除这面墙上的 %1 个门窗。").arg(openings);
    box.buttons = {{QObject::tr("设为承重墙"), PromptBox::AcceptRole}, {QObject::tr("取消"), PromptBox::RejectRole}};
    // Index 1 is the cancel button, so both the default and Escape keep the doors and windows;
    // only index 0 counts as consent.
    box.defaultButton = 1;
    box.escapeButton = 1;
    return Prompter::current().ask(box) == 0;
}

void CWallPropertiesTool::tellRefusals()
{
    if (m_refusals.isEmpty())
        return;
    const QString text = m_refusals.join(QLatin1Char('\n'));
    m_refusals.clear();
    Prompter::inform(nullptr, QObject::tr("墙体属性修改"), text, QObject::tr("确定"));
}

bool CWallPropertiesTool::doubleClick(int x, int y)
{
    CWall* wall = m_hooks.wallAt ? m_hooks.wallAt(x, y) : nullptr;
    if (!wall)
        return false;
    // Kept after the dialog closes as a plain pointer, without ownership.
    m_propertiesWall = wall;
    WMDialog dialog;
    connectDialog(dialog, wall);
    if (m_hooks.runDialog)
        m_hooks.runDialog(dialog);
    else
        dialog.exec();
    tellRefusals();
    return true;
}
