# Builds the test fonts made with fontTools; run with
#   python3 make_collections.py OUTPUT_DIR
# The collections of the face choice tests: each holds faces that differ
# only in what they say about the language they serve (meta table, name
# records, OS/2 code pages) and in their full name, "HZ Face <label>", by
# which a test sees the face taken.
# The fonts of the Unicode block tests, each glyph of its own shape:
# unicode.ttf  a format 4 (3,1) map of U+0041, U+3001, U+4E00, U+4E8C and
#              U+FF01; a format 12 (3,10) map of the same less U+FF01 and
#              with U+20BB7: U+FF01 is in the BMP map alone
# gb-only.ttf  a (3,3) GB map and no other: GB 2312 B0A1 (U+554A), A1A2
#              (U+3001) and GBK 8140 (U+4E02)
import os
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTCollection, newTable
from fontTools.ttLib.tables._c_m_a_p import CmapSubtable

OUT = sys.argv[1]

JIS, GB2312, KOREAN, BIG5 = 17, 18, 19, 20
LANG_US, LANG_PRC, LANG_TAIWAN, LANG_JAPAN = 0x0409, 0x0804, 0x0404, 0x0411


def square():
    pen = TTGlyphPen(None)
    pen.moveTo((100, 100))
    pen.lineTo((100, 900))
    pen.lineTo((900, 900))
    pen.lineTo((900, 100))
    pen.closePath()
    return pen.glyph()


def face(label, dlng=None, slng=None, languages=(), code_pages=()):
    fb = FontBuilder(1000, isTTF=True)
    fb.setupGlyphOrder([".notdef", "uni554A"])
    fb.setupCharacterMap({0x554A: "uni554A"})
    fb.setupGlyf({".notdef": TTGlyphPen(None).glyph(), "uni554A": square()})
    fb.setupHorizontalMetrics({".notdef": (500, 0), "uni554A": (1000, 100)})
    fb.setupHorizontalHeader(ascent=880, descent=-120)
    family = "HZ Face " + label
    fb.setupNameTable({"familyName": family, "styleName": "Regular", "fullName": family,
                       "psName": "HZFace" + label.replace(" ", "")})
    for language in languages:
        # Windows, Unicode BMP: a localised family and full name.
        for name_id in (1, 4):
            fb.font["name"].setName(family, name_id, 3, 1, language)
    fb.setupOS2(ulCodePageRange1=sum(1 << bit for bit in code_pages), ulCodePageRange2=0)
    fb.setupPost()
    if dlng is not None or slng is not None:
        meta = newTable("meta")
        meta.data = {}
        if dlng is not None:
            meta.data["dlng"] = dlng
        if slng is not None:
            meta.data["slng"] = slng
        fb.font["meta"] = meta
    return fb.font


def collection(name, faces):
    ttc = TTCollection()
    ttc.fonts = faces
    ttc.save(os.path.join(OUT, name))


os.makedirs(OUT, exist_ok=True)
# The meta table comes first; a list naming every Han script says nothing.
collection("meta-dlng.ttc", [
    face("JP", dlng="Jpan", languages=[LANG_JAPAN]),
    face("Pan", dlng="Hans,Hant,Jpan,Kore", languages=[LANG_PRC]),
    face("Hans", dlng="zh-Hans"),
])
collection("meta-slng.ttc", [
    face("JP", slng="Jpan, Latn", languages=[LANG_PRC]),
    face("Hans", slng="Latn, Hans"),
])
collection("meta-region.ttc", [
    face("TW", dlng="zh-TW"),
    face("Mainland", dlng="zh-CN"),
])
# Then a Chinese (PRC) name record, or a family name that says SC, GB or CN.
collection("names-language.ttc", [
    face("TC", languages=[LANG_TAIWAN], code_pages=[GB2312]),
    face("Prc", languages=[LANG_PRC]),
])
collection("names-family.ttc", [
    face("DISC"),
    face("TW"),
    face("SC"),
])
# Then GB 2312 among the code pages where the others have JIS, Big5 or Korean.
collection("codepages.ttc", [
    face("JP", code_pages=[JIS]),
    face("TW", code_pages=[BIG5]),
    face("Gb", code_pages=[GB2312]),
])
collection("codepages-alone.ttc", [
    face("KR", code_pages=[JIS, KOREAN]),
    face("Gb", code_pages=[JIS, GB2312, KOREAN, BIG5]),
    face("TW", code_pages=[JIS, KOREAN, BIG5]),
])
# Nothing to go by: the first face.
collection("plain.ttc", [
    face("First", code_pages=[JIS, GB2312, KOREAN]),
    face("Second", code_pages=[JIS, GB2312, KOREAN]),
])


def polygons(*contours):
    pen = TTGlyphPen(None)
    for points in contours:
        pen.moveTo(points[0])
        for point in points[1:]:
            pen.lineTo(point)
        pen.closePath()
    return pen.glyph()


def subtable(table_format, platform, encoding, mapping):
    table = CmapSubtable.newSubtable(table_format)
    table.platformID, table.platEncID, table.language = platform, encoding, 0
    table.cmap = dict(mapping)
    return table


def font_with_maps(file_name, name, shapes, subtables):
    """shapes: glyph name -> contours; subtables replace the whole cmap."""
    fb = FontBuilder(1000, isTTF=True)
    fb.setupGlyphOrder([".notdef"] + list(shapes))
    fb.setupCharacterMap({})
    glyphs = {".notdef": TTGlyphPen(None).glyph()}
    metrics = {".notdef": (500, 0)}
    for glyph, contours in shapes.items():
        glyphs[glyph] = polygons(*contours)
        metrics[glyph] = (1000, min(x for points in contours for x, _ in points))
    fb.setupGlyf(glyphs)
    fb.setupHorizontalMetrics(metrics)
    fb.setupHorizontalHeader(ascent=880, descent=-120)
    fb.setupNameTable({"familyName": name, "styleName": "Regular", "fullName": name,
                       "psName": name.replace(" ", "")})
    fb.setupOS2()
    fb.setupPost()
    fb.font["cmap"].tables = subtables
    fb.font.save(os.path.join(OUT, file_name))


TRIANGLE = [(100, 0), (500, 700), (900, 0)]
SQUARE = [(100, 100), (100, 400), (400, 400), (400, 100)]
BAR = [(50, 350), (50, 450), (950, 450), (950, 350)]
LOW_BAR = [(150, 100), (150, 180), (850, 180), (850, 100)]
POST = [(450, 0), (450, 800), (550, 800), (550, 0)]
PENTAGON = [(200, 0), (100, 500), (500, 800), (900, 500), (800, 0)]

bmp = {0x41: "A", 0x3001: "uni3001", 0x4E00: "uni4E00", 0x4E8C: "uni4E8C", 0xFF01: "uniFF01"}
ucs4 = {code: glyph for code, glyph in bmp.items() if code != 0xFF01}
ucs4[0x20BB7] = "u20BB7"
font_with_maps("unicode.ttf", "HZ Unicode", {
    "A": [TRIANGLE], "uni3001": [SQUARE], "uni4E00": [BAR], "uni4E8C": [BAR, LOW_BAR],
    "uniFF01": [POST], "u20BB7": [PENTAGON],
}, [subtable(4, 3, 1, bmp), subtable(12, 3, 10, ucs4)])

font_with_maps("gb-only.ttf", "HZ GB Only", {"ah": [PENTAGON], "comma": [SQUARE], "gbk8140": [TRIANGLE]},
               [subtable(4, 3, 3, {0xB0A1: "ah", 0xA1A2: "comma", 0x8140: "gbk8140"})])
