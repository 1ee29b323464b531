#pragma once
#include "platform/Singleton.h"

#include <memory>
#include <vector>

class DXFArc;
class DXFLine;
class DXFMeta;

// The entities of the DXF drawing shown as the plan underlay. The lists share ownership of the
// entities, so a caller that empties one list leaves the others valid; an entity is freed with
// the last list that holds it. GUI thread only.
class DXFDocument
{
public:
    using EntityList = std::vector<std::shared_ptr<DXFMeta>>;
    using LineList = std::vector<std::shared_ptr<DXFLine>>;
    using ArcList = std::vector<std::shared_ptr<DXFArc>>;

    DXFDocument();
    ~DXFDocument();
    DXFDocument(const DXFDocument&) = delete;
    DXFDocument& operator=(const DXFDocument&) = delete;

    // The program's document, a static object (defined beside it in dxf/DXFGlobals.cpp).
    static DXFDocument* instance();

    // Every entity read, in file order: what painting, fitting, picking, panning and zooming walk.
    EntityList& getEntities() { return m_entities; }
    // The LINE and the ARC entities, in file order.
    LineList& getLines() { return m_lines; }
    ArcList& getArcs() { return m_arcs; }

    // Empties every list and counts a new drawing.
    void clear();
    // Takes other's drawing in place of this one's (other is left empty) and counts a new
    // drawing: a drawing read aside replaces the one on show in one step.
    void takeDrawingOf(DXFDocument& other);
    // How many times the document was emptied: a reader empties it before it fills it, so a
    // view that painted at one revision knows a later one holds another drawing.
    unsigned long revision() const { return m_revision; }

private:
    EntityList m_entities;
    LineList m_lines;
    ArcList m_arcs;
    unsigned long m_revision = 0;
};

// The underlay drawing, always DXFDocument::instance(). Documents a test makes for itself are
// handed to the reader and the viewer explicitly.
inline constexpr cSingletonHandle<DXFDocument> g_dxfDocument{};
