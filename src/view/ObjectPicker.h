#pragma once
#include "platform/Singleton.h"

#include <QPoint>

#include <cstddef>
#include <functional>
#include <vector>

class CHomeObject;
class EditorView;
class PickVolume;
class QMouseEvent;
class QWheelEvent;

// Takes hold of a piece of furniture in the 3D view: a left press picks the furniture
// under the cursor by GL selection and makes it the selection of the scene manager and the
// house. While furniture is held the picker takes the view's presses, moves and wheel
// turns: a left drag slides it over the floor, a right drag turns it about the vertical
// axis and the wheel raises or lowers it in the 3D views (in the plan view the wheel is
// swallowed). Every step is checked against the other objects of the scene and cut back
// or undone when it would collide; a free slide that ends against a wall turns the piece
// flush with it. After each step the piece's screen point is worked out, so that the view
// can keep the cursor on it.
//
// The program's picker is a static object reached as g_objectPicker (no GL in its constructor). GUI
// thread only; a pick makes the view's context current itself.
class CObjectPicker : public cSingleton<CObjectPicker>
{
public:
    CObjectPicker();
    ~CObjectPicker();
    CObjectPicker(const CObjectPicker&) = delete;
    CObjectPicker& operator=(const CObjectPicker&) = delete;

    // The program's picker unless a later one lives (defined beside the program's object).
    static CObjectPicker* instance();

    void setView(EditorView* view) { m_view = view; }
    // The view's size in pixels and its near and far values (stored).
    void setViewport(int width, int height, float nearPlane, float farPlane);

    // One entry for a press, a wheel turn or a move (exactly one given): true when the
    // picker took the event, which is whenever furniture is held afterwards.
    bool handleMouseEvent(QMouseEvent* press, QWheelEvent* wheel, QMouseEvent* move);
    // GL selection of the furniture at pressPoint(); sets hitCount().
    void pick();
    // Takes the furniture named by the last pick's records (the last record that names
    // furniture wins); false when none does.
    bool selectFromHits();
    // Nothing held; the scene manager's selection stays.
    void clearSelection();
    // The held piece's position in widget coordinates (kept when it has none).
    void projectSelectionToScreen();
    // What a pick draws under names; the 3D renderer's furniture when empty.
    void setNameDrawer(std::function<void()> draw) { m_drawNames = std::move(draw); }

    bool isSelected() const { return m_isSelected; }
    CHomeObject* selected() const { return m_selected; }
    int hitCount() const { return m_hitCount; }
    QPoint pressPoint() const { return m_pressPoint; }
    QPoint screenPoint() const { return m_screenPos; }
    int viewWidth() const { return m_viewWidth; }
    int viewHeight() const { return m_viewHeight; }

private:
    // Passes of a pick, each with a buffer four times the last, before a full buffer's
    // complete records are taken as they are.
    static constexpr int kPickAttempts = 4;
    // Most collision-tested steps of one slide.
    static constexpr int kMostSlideSteps = 200;

    // One selection pass with a buffer of `words`: glRenderMode's count (-1 when full).
    int drawPick(size_t words);
    int completeRecords() const;
    void drawReachingPickNames(const PickVolume& volume);
    void prepareSceneTests();
    // The three steps of a held piece; each keeps it clear of the scene.
    void raise(int delta);
    void turn(float dx);
    void slide(float dx, float dy);

    EditorView* m_view = nullptr;
    std::function<void()> m_drawNames;
    CHomeObject* m_selected = nullptr;
    bool m_isSelected = false;
    QPoint m_pressPoint;
    QPoint m_screenPos;
    int m_hitCount = 0;
    int m_viewWidth = 0;
    int m_viewHeight = 0;
    float m_viewNear = 0.0f;
    float m_viewFar = 0.0f;
    // Hit records of the last pick (grown past the scene manager's 1024 when full).
    std::vector<unsigned int> m_hits;
};

// The furniture picker, always CObjectPicker::instance() (view/ObjectPickerGlobals.cpp holds
// the program's one).
inline constexpr cSingletonHandle<CObjectPicker> g_objectPicker{};
