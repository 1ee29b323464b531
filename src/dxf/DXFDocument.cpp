/*
 * Empties or hands over the three lists, raising the revision each time so that a view can tell
 * its drawing was replaced.
 */
#include "dxf/DXFDocument.h"

#include "dxf/DXFArc.h"
#include "dxf/DXFLine.h"
#include "dxf/DXFMeta.h"

#include <utility>

DXFDocument::DXFDocument() = default;

DXFDocument::~DXFDocument() = default;

void DXFDocument::clear()
{
    m_entities.clear();
    m_lines.clear();
    m_arcs.clear();
    ++m_revision;
}

void DXFDocument::takeDrawingOf(DXFDocument& other)
{
    // A document given to itself keeps its revision.
    if (&other == this)
        return;
    m_entities = std::exchange(other.m_entities, {});
    m_lines = std::exchange(other.m_lines, {});
    m_arcs = std::exchange(other.m_arcs, {});
    ++m_revision;
    ++other.m_revision;
}
