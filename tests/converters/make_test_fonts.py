# Builds the small fonts the converter tests use; run with
#   fontforge -lang=py -script make_test_fonts.py OUTPUT_DIR
# quad.ttf  TrueType, 2048 units: quadratic contours with implied on-curve
#           points, an off-curve-only contour, a composite, an empty glyph
# cubic.otf the same shapes as PostScript (CFF) outlines
# pair.ttc  a collection whose first face is quad.ttf's
# gb.ttf    quad.ttf plus a (3,3) GB 2312 cmap; B0A1 leads to a glyph the
#           Unicode cmap gives to another character
import os
import struct
import sys

import fontforge

OUT = sys.argv[1]

# GBK 8140..8143 (compact GBK plane 1, slots 0..3) and GB 2312 B0A1, A1A2.
QUAD, COMPOSITE, RING, EMPTY, AH, COMMA = 0x4E02, 0x4E04, 0x4E05, 0x4E06, 0x554A, 0x3001


def new_font(name, quadratic):
    font = fontforge.font()
    font.em = 2048
    font.encoding = "UnicodeBmp"
    font.fontname = name
    font.familyname = "HZ Test"
    font.fullname = "HZ Test " + name
    font.copyright = "(c) nobody (test font) \\ free"
    font.layers["Fore"].is_quadratic = quadratic
    return font


def draw_quadratic(font):
    g = font.createChar(QUAD, "uni%04X" % QUAD)
    pen = g.glyphPen()
    pen.moveTo((200, -100))
    pen.qCurveTo((0, 800), (400, 1600), (1001, 1703))
    pen.qCurveTo((1800, 1600), (1850, 3))
    pen.closePath()
    pen.moveTo((500, 300))
    pen.lineTo((1300, 300))
    pen.lineTo((901, 1201))
    pen.closePath()
    g.width = 2048

    ring = font.createChar(RING, "uni%04X" % RING)
    c = fontforge.contour()
    c.is_quadratic = True
    for x, y in ((1024, 150), (1900, 1024), (1024, 1900), (150, 1024)):
        c += fontforge.point(x, y, False)
    c.closed = True
    layer = ring.layers["Fore"]
    layer += c
    ring.layers["Fore"] = layer
    ring.width = 2000

    empty = font.createChar(EMPTY, "uni%04X" % EMPTY)
    empty.width = 1024

    for code, (x0, x1) in ((AH, (100, 1900)), (COMMA, (300, 900))):
        g = font.createChar(code, "uni%04X" % code)
        pen = g.glyphPen()
        pen.moveTo((x0, 0))
        pen.qCurveTo(((x0 + x1) // 2, 1900), (x1, 0))
        pen.closePath()
        g.width = 2048

    comp = font.createChar(COMPOSITE, "uni%04X" % COMPOSITE)
    comp.addReference("uni%04X" % QUAD, (0.5, 0, 0, 0.5, 300, 100))
    comp.addReference("uni%04X" % RING, (0, 0.75, -0.75, 0, 1900, 900))
    comp.width = 2048


def draw_cubic(font):
    g = font.createChar(QUAD, "uni%04X" % QUAD)
    pen = g.glyphPen()
    pen.moveTo((200, -100))
    pen.curveTo((0, 800), (400, 1600), (1001, 1703))
    pen.curveTo((1800, 1600), (1700, 900), (1850, 3))
    pen.closePath()
    g.width = 2048
    g = font.createChar(AH, "uni%04X" % AH)
    pen = g.glyphPen()
    pen.moveTo((100, 0))
    pen.curveTo((300, 1900), (1700, 1900), (1900, 0))
    pen.closePath()
    g.width = 1900


def read_tables(data):
    count = struct.unpack(">H", data[4:6])[0]
    tables = {}
    for i in range(count):
        tag, _, offset, length = struct.unpack(">4sIII", data[12 + 16 * i:28 + 16 * i])
        tables[tag] = data[offset:offset + length]
    return data[:4], tables


def write_tables(path, version, tables):
    tags = sorted(tables)
    head = struct.pack(">4sHHHH", version, len(tags), 0, 0, 0)
    offset = 12 + 16 * len(tags)
    directory, body = b"", b""
    for tag in tags:
        blob = tables[tag]
        directory += struct.pack(">4sIII", tag, 0, offset + len(body), len(blob))
        body += blob + b"\0" * (-len(blob) % 4)
    with open(path, "wb") as f:
        f.write(head + directory + body)


def format4_lookup(cmap, platform, encoding):
    """code -> glyph id of a format 4 subtable."""
    count = struct.unpack(">H", cmap[2:4])[0]
    for i in range(count):
        pid, eid, offset = struct.unpack(">HHI", cmap[4 + 8 * i:12 + 8 * i])
        if (pid, eid) != (platform, encoding):
            continue
        t = cmap[offset:]
        segs = struct.unpack(">H", t[6:8])[0] // 2
        ends = struct.unpack(">%dH" % segs, t[14:14 + 2 * segs])
        base = 16 + 2 * segs
        starts = struct.unpack(">%dH" % segs, t[base:base + 2 * segs])
        deltas = struct.unpack(">%dh" % segs, t[base + 2 * segs:base + 4 * segs])
        ro_at = base + 4 * segs
        ranges = struct.unpack(">%dH" % segs, t[ro_at:ro_at + 2 * segs])
        table = {}
        for s in range(segs):
            for code in range(starts[s], ends[s] + 1):
                if code == 0xFFFF:
                    continue
                if ranges[s] == 0:
                    gid = (code + deltas[s]) & 0xFFFF
                else:
                    at = ro_at + 2 * s + ranges[s] + 2 * (code - starts[s])
                    gid = struct.unpack(">H", t[at:at + 2])[0]
                    gid = (gid + deltas[s]) & 0xFFFF if gid else 0
                if gid:
                    table[code] = gid
        return table
    raise SystemExit("no (%d,%d) cmap" % (platform, encoding))


def format4(mapping):
    """A format 4 subtable with one segment per code."""
    codes = sorted(mapping) + [0xFFFF]
    segs = len(codes)
    ends = struct.pack(">%dH" % segs, *codes)
    deltas = struct.pack(">%dh" % segs, *[((mapping.get(c, 1) - c + 0x8000) & 0xFFFF) - 0x8000 for c in codes])
    body = ends + b"\0\0" + ends + deltas + b"\0\0" * segs
    return struct.pack(">HHHHHHH", 4, 16 + len(body) - 2, 0, 2 * segs, 0, 0, 0)[:14] + body


def add_gb_cmap(source, target):
    with open(source, "rb") as f:
        version, tables = read_tables(f.read())
    unicode_map = format4_lookup(tables[b"cmap"], 3, 1)
    gb = {0xB0A1: unicode_map[QUAD], 0xA1A2: unicode_map[COMMA], 0xB0A2: unicode_map[AH]}
    sub_unicode = format4(unicode_map)
    sub_gb = format4(gb)
    header = struct.pack(">HHHHIHHI", 0, 2, 3, 1, 20, 3, 3, 20 + len(sub_unicode))
    tables[b"cmap"] = header + sub_unicode + sub_gb
    write_tables(target, version, tables)


quad = new_font("HZTestQuad", True)
draw_quadratic(quad)
quad.generate(os.path.join(OUT, "quad.ttf"))

cubic = new_font("HZTestCubic", False)
draw_cubic(cubic)
cubic.generate(os.path.join(OUT, "cubic.otf"))

other = new_font("HZTestOther", True)
g = other.createChar(QUAD, "uni%04X" % QUAD)
pen = g.glyphPen()
pen.moveTo((0, 0))
pen.lineTo((2000, 0))
pen.lineTo((1000, 1000))
pen.closePath()
g.width = 2048
quad.generateTtc(os.path.join(OUT, "pair.ttc"), other, layer=quad.activeLayer)

add_gb_cmap(os.path.join(OUT, "quad.ttf"), os.path.join(OUT, "gb.ttf"))
