#pragma once

class GLWidget;

// Makes the 3D view's GL context current for its lifetime, for document edits outside
// the paint that give GL names back (deleting, clearing). Does nothing without a view or
// while the view has no context.
class ViewContextScope
{
public:
    explicit ViewContextScope(GLWidget* view);
    ~ViewContextScope();
    ViewContextScope(const ViewContextScope&) = delete;
    ViewContextScope& operator=(const ViewContextScope&) = delete;

private:
    GLWidget* m_view = nullptr;
};
