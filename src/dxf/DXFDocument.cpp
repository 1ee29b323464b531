#include "dxf/DXFDocument.h"

#include "dxf/DXFArc.h"
#include "dxf/DXFLine.h"
#include "dxf/DXFMeta.h"

DXFDocument::DXFDocument() = default;

DXFDocument::~DXFDocument() = default;

void DXFDocument::clear()
{
    m_entities.clear();
    m_lines.clear();
    m_arcs.clear();
    ++m_revision;
}
