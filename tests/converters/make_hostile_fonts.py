# Builds the TrueType font of the ttf2pfb hostile-font test; run with
#   fontforge -lang=py -script make_hostile_fonts.py OUTPUT.ttf
# U+4E02 (GBK 8140) is one contour of 12,000 points that zigzag 2,000
# units apart, far more than a Type 1 charstring can carry; U+4E04 (GBK
# 8141) is a triangle.
import sys

import fontforge

font = fontforge.font()
font.em = 1000
font.encoding = "UnicodeBmp"
font.fontname = font.familyname = font.fullname = "HugeGlyph"

huge = font.createChar(0x4E02, "uni4E02")
pen = huge.glyphPen()
pen.moveTo((0, 0))
for i in range(1, 12000):
    pen.lineTo((2000 if i % 2 else 0, (i // 2) % 20))
pen.closePath()
huge.width = 1000

triangle = font.createChar(0x4E04, "uni4E04")
pen = triangle.glyphPen()
pen.moveTo((100, 100))
pen.lineTo((900, 100))
pen.lineTo((500, 800))
pen.closePath()
triangle.width = 1000

font.generate(sys.argv[1])
