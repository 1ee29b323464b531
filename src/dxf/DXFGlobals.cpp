// The DXF underlay's process-wide objects.
#include "dxf/DXFDocument.h"
#include "dxf/DXFMeta.h"

namespace {
DXFDocument programDocument;
}

// Beside the object, so that every program asking for the document has it.
DXFDocument* DXFDocument::instance()
{
    return &programDocument;
}

const char* const g_dxfTypeNames[6] = {"OTHER", "LINE", "CIRCLE", "POLYLINE", "TEXT", "ARC"};
