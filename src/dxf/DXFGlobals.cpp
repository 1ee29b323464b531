// The DXF underlay's process-wide objects.
#include "dxf/DXFDocument.h"
#include "dxf/DXFMeta.h"

DXFDocument g_dxfDocument;

const char* const g_dxfTypeNames[6] = {"OTHER", "LINE", "CIRCLE", "POLYLINE", "TEXT", "ARC"};
