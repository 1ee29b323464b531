/*
 * Gives the view interface's virtual destructor its one out-of-line definition.
 */
#include "view/EditorView.h"

EditorView::~EditorView() = default;
