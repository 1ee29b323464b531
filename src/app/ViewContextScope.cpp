/*
 * Pairs makeCurrent() with doneCurrent(): the destructor releases the context only if the
 * constructor took it.
 */
#include "app/ViewContextScope.h"

#include "view/GLWidget.h"

ViewContextScope::ViewContextScope(GLWidget* view)
{
    if (view && view->context()) {
        view->makeCurrent();
        m_view = view;
    }
}

ViewContextScope::~ViewContextScope()
{
    if (m_view)
        m_view->doneCurrent();
}
