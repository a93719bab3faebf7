# Builds the font collections of the face choice tests; run with
#   python3 make_collections.py OUTPUT_DIR
# Each collection holds faces that differ only in what they say about the
# language they serve (meta table, name records, OS/2 code pages) and in
# their full name, "HZ Face <label>", by which a test sees the face taken.
import os
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTCollection, newTable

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
