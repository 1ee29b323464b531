/*
 * Feeds single Qt input events to a ViewInputRouter and checks the exact sequence of calls it
 * makes on its targets. RecordingTargets appends a name to one shared list for each action or
 * offer, and an offer answers yes when the test has put that name in a set. One list therefore
 * shows both the order in which targets were asked and where the event stopped. Each test sets the
 * answers, builds the router on the targets, sends an event and compares the whole list, so an
 * extra, missing or reordered call fails.
 */
#include "view/ViewInputRouter.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// Records every call in order; each offer answers what the test set for it.
class RecordingTargets : public ViewInputTargets
{
public:
    std::vector<std::string> calls;
    std::set<std::string> takes;  // the offers that take the event
    // Stands for the current selection; null means nothing is selected or held.
    CFurniture* furniture = nullptr;
    bool openingSelected = false;
    bool copyPlaced = true;
    // Returned by showSurfacePanel; 0 means that no surface was hit.
    int surfaceHit = 0;
    QPoint screen{40, 30};
    QPoint cursorPlacedAt;
    std::vector<CFurniture*> emitted;
    // One entry per cameraKey call: true if the router passed the key event along, false if it
    // passed null.
    std::vector<bool> keyEventGiven;

    // The name is recorded before the answer is looked up, so a refused offer still shows in the
    // list. The match is on the full string: to take a press, the set needs "minimap:2", not
    // "minimap".
    bool offer(const std::string& name)
    {
        calls.push_back(name);
        return takes.count(name) > 0;
    }
    void note(const std::string& name) { calls.push_back(name); }

    bool miniMapMouse(int, int type, int, int, int) override { return offer("minimap:" + std::to_string(type)); }
    // The recorded name holds the event type, then the buttons. A left press gives "camera:2:1",
    // as QEvent::MouseButtonPress is 2 and Qt::LeftButton is 1.
    bool cameraMouse(int buttons, int type, int, int, int) override
    {
        return offer("camera:" + std::to_string(type) + ":" + std::to_string(buttons));
    }
    bool cameraKey(int, int type, QKeyEvent* event) override
    {
        keyEventGiven.push_back(event != nullptr);
        return offer("cameraKey:" + std::to_string(type));
    }
    bool editorPress(QMouseEvent*) override { return offer("editorPress"); }
    bool editorRelease(QMouseEvent*) override { return offer("editorRelease"); }
    bool editorMove(QMouseEvent*) override { return offer("editorMove"); }
    bool editorDoubleClick(QMouseEvent*) override { return offer("editorDoubleClick"); }
    bool editorKeyPress(QKeyEvent*) override { return offer("editorKey"); }
    bool pickerEvent(QMouseEvent* press, QWheelEvent* wheel, QMouseEvent* move) override
    {
        // The three event kinds share one call, so the non-null pointer tells them apart;
        // "pickerNothing" would show a call with all three null.
        return offer(press ? "pickerPress" : wheel ? "pickerWheel" : move ? "pickerMove" : "pickerNothing");
    }
    // This getter and the two below leave no entry in the list, so the tests do not fix when or
    // how often the router asks them.
    QPoint pickerScreenPoint() const override { return screen; }
    CFurniture* selectedFurniture() const override { return furniture; }
    bool doorOrWindowSelected() const override { return openingSelected; }
    // The answer tells the router whether a pending copy was placed; when it is false, the press
    // must leave the texture panel alone.
    bool finishEditorPress(QPoint) override
    {
        note("finishEditorPress");
        return copyPlaced;
    }
    void hideFloatPanels() override { note("hideFloat"); }
    void hideFurniturePanel() override { note("hideFurniture"); }
    void showFurniturePanel(QPoint) override { note("showFurniture"); }
    void hideDoorWindowPanel() override { note("hideDoorWindow"); }
    void hideWallPanel() override { note("hideWall"); }
    void hideTexturePanel() override { note("hideTexture"); }
    int showSurfacePanel(QPoint) override
    {
        note("showSurface");
        return surfaceHit;
    }
    void copySelection() override { note("copy"); }
    void setArrowCursor() override { note("arrow"); }
    void setBlankCursor() override { note("blank"); }
    void placeCursor(QPoint global) override
    {
        note("placeCursor");
        cursorPlacedAt = global;
    }
    void repaintNow() override { note("repaint"); }
    void emitFurnitureSelected(CFurniture* piece) override
    {
        note(piece ? "emit:piece" : "emit:null");
        emitted.push_back(piece);
    }
};

// A made-up address that must never be dereferenced. The recorder just tests it for null and
// stores it, which is enough to stand for a selected piece.
CFurniture* const kPiece = reinterpret_cast<CFurniture*>(0x1000);

using Calls = std::vector<std::string>;

// The button is the one that caused the event, while held is the set of buttons down during it;
// the tests rely on the router telling them apart. The default positions differ by (500, 400),
// which places the widget's origin there on the screen.
QMouseEvent mouse(QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held, QPointF at = {100, 80},
                  QPointF global = {600, 480})
{
    return QMouseEvent(type, at, global, button, held, Qt::NoModifier);
}

// An angle delta of 120 is one notch of a common mouse wheel: Qt counts in eighths of a degree, so
// this is 15 degrees.
QWheelEvent wheelNotch()
{
    return QWheelEvent(QPointF(100, 80), QPointF(600, 480), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                       Qt::NoScrollPhase, false);
}

} // namespace

TEST(ViewInputRouter, PressesGoToTheFirstTargetThatTakesThem)
{
    struct Case {
        const char* what;
        std::set<std::string> takes;
        CFurniture* selected;
        bool copyPlaced;
        Calls expected;
    };
    // The float panels are hidden before anyone is asked. If the editor takes the press,
    // finishEditorPress runs and no furniture signal is sent. If it refuses, the signal is sent
    // whether or not the picker takes the press, carrying the selection or null, and the camera is
    // asked only when the picker refused too.
    const Case cases[] = {
        {"the mini-map takes it: neither editor nor picker, no signal", {"minimap:2"}, nullptr, true,
         {"hideFloat", "minimap:2"}},
        {"nobody takes it: no furniture, then the camera with the event's button", {}, nullptr, true,
         {"hideFloat", "minimap:2", "editorPress", "pickerPress", "hideTexture", "emit:null", "camera:2:1"}},
        {"the editor takes it", {"editorPress"}, nullptr, true,
         {"hideFloat", "minimap:2", "editorPress", "finishEditorPress", "hideTexture"}},
        {"the editor takes it and a pending copy is not placed: the texture panel stays",
         {"editorPress"}, nullptr, false, {"hideFloat", "minimap:2", "editorPress", "finishEditorPress"}},
        {"the picker takes it: the picked furniture, no camera", {"pickerPress"}, kPiece, true,
         {"hideFloat", "minimap:2", "editorPress", "pickerPress", "hideTexture", "emit:piece"}},
    };
    for (const Case& c : cases) {
        // New targets for each case, so calls and answers do not carry over from the previous one.
        RecordingTargets targets;
        targets.takes = c.takes;
        targets.furniture = c.selected;
        targets.copyPlaced = c.copyPlaced;
        ViewInputRouter router(targets);
        QMouseEvent press = mouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
        router.press(&press);
        EXPECT_EQ(targets.calls, c.expected) << c.what;
    }
}

TEST(ViewInputRouter, ReleasesShowTheFurniturePanelAndStopAtTheFirstTaker)
{
    struct Case {
        const char* what;
        std::set<std::string> takes;
        CFurniture* selected;
        Calls expected;
    };
    // The arrow cursor and the furniture panel are settled before the first offer, so they appear
    // even when the mini-map takes the release. The picker is not asked at all.
    const Case cases[] = {
        {"nothing held, nobody takes it", {}, nullptr,
         {"arrow", "hideFurniture", "minimap:3", "editorRelease", "camera:3:1"}},
        {"furniture held", {}, kPiece, {"arrow", "showFurniture", "minimap:3", "editorRelease", "camera:3:1"}},
        {"the mini-map takes it", {"minimap:3"}, nullptr, {"arrow", "hideFurniture", "minimap:3"}},
        {"the editor takes it", {"editorRelease"}, nullptr, {"arrow", "hideFurniture", "minimap:3", "editorRelease"}},
    };
    for (const Case& c : cases) {
        RecordingTargets targets;
        targets.takes = c.takes;
        targets.furniture = c.selected;
        ViewInputRouter router(targets);
        // No button is held any more after a release, so the 1 in "camera:3:1" can come only from
        // the event's own button.
        QMouseEvent release = mouse(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
        router.release(&release);
        EXPECT_EQ(targets.calls, c.expected) << c.what;
    }
}

TEST(ViewInputRouter, MovesSkipTheMiniMapAndKeepTheCursorOnHeldFurniture)
{
    {
        RecordingTargets targets;
        ViewInputRouter router(targets);
        // The left button is held during the move but did not cause it. The expected "camera:5:0"
        // would become "camera:5:1" if the router passed the held buttons instead.
        QMouseEvent move = mouse(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton);
        router.move(&move);
        // A move has no button of its own: the camera gets none.
        EXPECT_EQ(targets.calls, (Calls{"hideDoorWindow", "editorMove", "pickerMove", "arrow", "camera:5:0"}));
    }
    {
        RecordingTargets targets;
        // A move taken by the editor ends there: the picker is not asked and the cursor keeps its
        // shape.
        targets.takes = {"editorMove"};
        ViewInputRouter router(targets);
        QMouseEvent move = mouse(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton);
        router.move(&move);
        EXPECT_EQ(targets.calls, (Calls{"hideDoorWindow", "editorMove"}));
    }
    {
        RecordingTargets targets;
        // When the picker takes the move, the cursor is blanked before it is placed and the camera
        // is left out.
        targets.takes = {"pickerMove"};
        targets.screen = QPoint(40, 30);
        ViewInputRouter router(targets);
        // The widget's origin on the screen is (500, 400).
        QMouseEvent move = mouse(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, {100, 80}, {600, 480});
        router.move(&move);
        EXPECT_EQ(targets.calls,
                  (Calls{"hideDoorWindow", "editorMove", "pickerMove", "hideFurniture", "blank", "placeCursor"}));
        // The picker's point is relative to the widget and the cursor needs a screen position, so
        // the origin is added: 500 + 40 = 540 and 400 + 30 = 430.
        EXPECT_EQ(targets.cursorPlacedAt, QPoint(540, 430));
    }
}

TEST(ViewInputRouter, TheWheelIsSwallowedWhileThePickerHoldsFurniture)
{
    struct Case {
        const char* what;
        std::set<std::string> takes;
        Calls expected;
    };
    // The repaint follows the camera's turn even though the camera answers no here. When the
    // mini-map or the picker takes the wheel, there is neither a zoom nor a repaint.
    const Case cases[] = {
        {"nobody takes it: the camera zooms and the view repaints", {},
         {"minimap:31", "pickerWheel", "camera:31:0", "repaint"}},
        {"furniture held (in the plan view the picker takes the wheel and does nothing)", {"pickerWheel"},
         {"minimap:31", "pickerWheel"}},
        {"the mini-map takes it", {"minimap:31"}, {"minimap:31"}},
    };
    for (const Case& c : cases) {
        RecordingTargets targets;
        targets.takes = c.takes;
        ViewInputRouter router(targets);
        QWheelEvent wheel = wheelNotch();
        router.wheel(&wheel);
        EXPECT_EQ(targets.calls, c.expected) << c.what;
    }
}

TEST(ViewInputRouter, DoubleClicksOnADoorOrFurnitureOnlyHideThePanels)
{
    struct Case {
        const char* what;
        bool opening;
        CFurniture* furniture;
        int surface;
        Calls expected;
    };
    // A selected opening or piece of furniture ends the handling before the editor is asked, so
    // the surface value of 1 in the first two rows is never read. Otherwise the result of
    // showSurface decides: at 0 the texture panel is hidden, at 1 it stays.
    const Case cases[] = {
        {"a door or window selected", true, nullptr, 1, {"hideFloat"}},
        {"furniture selected", false, kPiece, 1, {"hideFloat"}},
        {"a surface hit", false, nullptr, 1, {"hideFloat", "editorDoubleClick", "showSurface"}},
        {"nothing hit", false, nullptr, 0, {"hideFloat", "editorDoubleClick", "showSurface", "hideTexture"}},
    };
    for (const Case& c : cases) {
        RecordingTargets targets;
        targets.openingSelected = c.opening;
        targets.furniture = c.furniture;
        targets.surfaceHit = c.surface;
        ViewInputRouter router(targets);
        QMouseEvent click = mouse(QEvent::MouseButtonDblClick, Qt::LeftButton, Qt::LeftButton);
        router.doubleClick(&click);
        EXPECT_EQ(targets.calls, c.expected) << c.what;
    }
}

TEST(ViewInputRouter, OnlyControlShiftCCopiesAndDeleteHidesThePanelsButStillReachesTheEditor)
{
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        Calls expected;
    };
    // The modifiers must match exactly, so adding Alt to Control and Shift stops the copy. The
    // order matters as well: the copy comes after the editor has had the key, while Delete hides
    // the four panels before the editor gets it.
    const Case cases[] = {
        {Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier, {"cameraKey:6", "editorKey", "copy"}},
        {Qt::Key_C, Qt::ControlModifier, {"cameraKey:6", "editorKey"}},
        {Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier, {"cameraKey:6", "editorKey"}},
        {Qt::Key_C, Qt::ShiftModifier, {"cameraKey:6", "editorKey"}},
        {Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier, {"cameraKey:6", "editorKey"}},
        {Qt::Key_Delete, Qt::NoModifier,
         {"cameraKey:6", "hideFurniture", "hideDoorWindow", "hideWall", "hideTexture", "editorKey"}},
    };
    for (const Case& c : cases) {
        RecordingTargets targets;
        // Whatever the camera answers, the editor still gets the key.
        targets.takes = {"cameraKey:6"};
        ViewInputRouter router(targets);
        QKeyEvent key(QEvent::KeyPress, c.key, c.modifiers);
        router.keyPress(&key);
        EXPECT_EQ(targets.calls, c.expected) << c.key << " " << int(c.modifiers);
        EXPECT_EQ(targets.keyEventGiven, std::vector<bool>{false}) << "a key press reaches the camera without the event";
    }
}

TEST(ViewInputRouter, KeyReleasesGoOnlyToTheCameraWithTheEvent)
{
    RecordingTargets targets;
    ViewInputRouter router(targets);
    // The last argument marks the release as auto-repeat. The router still forwards it, and passes
    // the event itself so that the camera side can read that flag.
    QKeyEvent key(QEvent::KeyRelease, Qt::Key_W, Qt::NoModifier, QString(), true);
    router.keyRelease(&key);
    EXPECT_EQ(targets.calls, (Calls{"cameraKey:7"}));
    EXPECT_EQ(targets.keyEventGiven, std::vector<bool>{true});
}
