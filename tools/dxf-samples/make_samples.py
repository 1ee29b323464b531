#!/usr/bin/python3
"""Writes the third-party DXF samples of tests/data/dxf with ezdxf (Debian's python3-ezdxf),
and prints the facts that ezdxf itself reports about them (entity counts and bounding box), which
tests/data/dxf/README.md records. Run: /usr/bin/python3 tools/dxf-samples/make_samples.py OUTDIR
"""
import sys
import ezdxf
from ezdxf import bbox


def floor_plan(doc):
    msp = doc.modelspace()
    doc.layers.add("WALLS", color=7)
    doc.layers.add("DOORS", color=3)
    doc.layers.add("FURNITURE", color=5)
    doc.layers.add("TEXT", color=1)
    # Outer walls of a 6 m x 4.5 m flat in millimetres, inner wall, door swings, a round table.
    outline = [(0, 0), (6000, 0), (6000, 4500), (0, 4500)]
    for a, b in zip(outline, outline[1:] + outline[:1]):
        msp.add_line(a, b, dxfattribs={"layer": "WALLS"})
    msp.add_line((3500, 0), (3500, 2600), dxfattribs={"layer": "WALLS"})
    msp.add_line((3500, 3500), (3500, 4500), dxfattribs={"layer": "WALLS"})
    msp.add_arc((3500, 2600), 900, 90, 180, dxfattribs={"layer": "DOORS"})
    msp.add_line((3500, 2600), (2600, 2600), dxfattribs={"layer": "DOORS"})
    msp.add_arc((1200, 4500), 800, 270, 360, dxfattribs={"layer": "DOORS"})
    # A bay window bulging out of the right wall, its sweep passing 0 degrees.
    msp.add_arc((6000, 2200), 700, 270, 90, dxfattribs={"layer": "WALLS"})
    msp.add_circle((1800, 1500), 600, dxfattribs={"layer": "FURNITURE"})
    msp.add_circle((4700, 1200), 350, dxfattribs={"layer": "FURNITURE"})
    msp.add_arc((4700, 3500), 500, 330, 30, dxfattribs={"layer": "FURNITURE"})
    msp.add_text("客厅", dxfattribs={"layer": "TEXT", "height": 200, "insert": (1500, 3000)})
    if doc.dxfversion != "AC1009":
        msp.add_lwpolyline([(4000, 300), (5700, 300), (5700, 900), (4000, 900)], close=True,
                           dxfattribs={"layer": "FURNITURE"})
    else:
        msp.add_polyline2d([(4000, 300), (5700, 300), (5700, 900), (4000, 900)], close=True,
                           dxfattribs={"layer": "FURNITURE"})
    # A block with its own line and arc (block contents are not model-space entities).
    blk = doc.blocks.new(name="CHAIR")
    blk.add_line((0, 0), (450, 0))
    blk.add_arc((225, 0), 225, 0, 180)
    msp.add_blockref("CHAIR", (2400, 800))


def facts(path):
    doc = ezdxf.readfile(path)
    msp = doc.modelspace()
    counts = {t: len(msp.query(t)) for t in ("LINE", "CIRCLE", "ARC")}
    box = bbox.extents(msp.query("LINE CIRCLE ARC"))
    return counts, box


def main():
    out = sys.argv[1]
    for version, name in (("R12", "ezdxf_plan_r12.dxf"), ("R2013", "ezdxf_plan_r2013.dxf")):
        doc = ezdxf.new(version)
        floor_plan(doc)
        path = f"{out}/{name}"
        doc.saveas(path)
        counts, box = facts(path)
        print(name, doc.dxfversion, counts, "extmin", tuple(box.extmin), "extmax", tuple(box.extmax))


main()
