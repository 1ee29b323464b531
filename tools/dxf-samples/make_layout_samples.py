#!/usr/bin/python3
"""Writes the DXF samples of tests/data/dxf that carry a paper-space sheet and mirrored circles and
arcs, with ezdxf (Debian's python3-ezdxf), and prints what ezdxf itself reports about their model
space (entity counts and bounding box of LINE, CIRCLE and ARC, in world coordinates), which
tests/data/dxf/README.md records. Run: /usr/bin/python3 tools/dxf-samples/make_layout_samples.py OUTDIR
"""
import sys
import ezdxf
from ezdxf import bbox

MIRRORED = {"extrusion": (0, 0, -1)}


def plan_with_sheet(doc):
    msp = doc.modelspace()
    # A 4 m x 3 m room in centimetres, drawn in the model.
    outline = [(0, 0), (400, 0), (400, 300), (0, 300)]
    for a, b in zip(outline, outline[1:] + outline[:1]):
        msp.add_line(a, b)
    # Furniture placed by a mirroring command: its circle and arc keep their object coordinates
    # and get the extrusion (0, 0, -1), so in the world they lie at x = -100 and x = -250 (as a
    # drawing program shows them, left of the room).
    msp.add_circle((100, 150), 40, dxfattribs=MIRRORED)
    msp.add_arc((250, 150), 60, 30, 100, dxfattribs=MIRRORED)
    # A plain arc for comparison.
    msp.add_arc((200, 300), 50, 180, 360)
    # The sheet: a frame and a north arrow circle in paper units, not part of the plan.
    sheet = doc.layout("Layout1")
    frame = [(0, 0), (420, 0), (420, 297), (0, 297)]
    for a, b in zip(frame, frame[1:] + frame[:1]):
        sheet.add_line(a, b)
    sheet.add_circle((390, 270), 12)
    sheet.add_arc((30, 30), 20, 0, 90)


def facts(path):
    doc = ezdxf.readfile(path)
    msp = doc.modelspace()
    counts = {t: len(msp.query(t)) for t in ("LINE", "CIRCLE", "ARC")}
    box = bbox.extents(msp.query("LINE CIRCLE ARC"))
    sheet = doc.layout("Layout1")
    sheet_counts = {t: len(sheet.query(t)) for t in ("LINE", "CIRCLE", "ARC")}
    return counts, box, sheet_counts


def main():
    out = sys.argv[1]
    for version, name in (("R12", "ezdxf_layout_r12.dxf"), ("R2013", "ezdxf_layout_r2013.dxf")):
        doc = ezdxf.new(version)
        plan_with_sheet(doc)
        path = f"{out}/{name}"
        doc.saveas(path)
        counts, box, sheet_counts = facts(path)
        print(name, doc.dxfversion, "model", counts, "extmin", tuple(box.extmin), "extmax",
              tuple(box.extmax), "sheet", sheet_counts)


main()
