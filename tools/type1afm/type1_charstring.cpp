#include "type1afm/type1_charstring.h"

#include <algorithm>

namespace {

constexpr int kStackSize = 24;
constexpr int kSubrDepth = 10;

struct Interpreter {
    const std::vector<std::string_view>* subrs = nullptr;
    double stack[kStackSize];
    int depth = 0;  // operands on the stack
    double otherResults[kStackSize];
    int others = 0;
    Point current;
    bool open = false;  // a contour has been started
    // Where the contour's last segment ended; setcurrentpoint may have
    // moved current away from it.
    Point drawnTo;
    CharstringGlyph* glyph = nullptr;
    bool ended = false;
    CharstringOutcome fault = CharstringOutcome::Broken;  // why run gave false
    bool unsupported = false;
    long work = 0;  // left of the glyph's budget
};

bool fail(Interpreter& in, CharstringOutcome why) {
    in.fault = why;
    return false;
}

// An operand as an integer (an operator's count, an index), if it is one
// an int can hold.
bool integerOperand(double value, int& out) {
    if (!(value >= -2147483648.0 && value <= 2147483647.0)) return false;
    out = static_cast<int>(value);
    return true;
}

bool push(Interpreter& in, double value) {
    if (in.depth >= kStackSize) return false;
    in.stack[in.depth++] = value;
    return true;
}

// The line that closes a contour back to its start adds nothing to the
// box, which holds the start already.
void closeContour(Interpreter& in) { in.open = false; }

// Contours start lazily, so that a moveto followed by another moveto
// leaves no empty contour behind.
void startContour(Interpreter& in) {
    if (in.open) return;
    addPoint(in.glyph->box, in.current);
    in.drawnTo = in.current;
    in.open = true;
}

void lineTo(Interpreter& in, double dx, double dy) {
    startContour(in);
    in.current.x += dx;
    in.current.y += dy;
    addPoint(in.glyph->box, in.current);
    in.drawnTo = in.current;
}

void curveTo(Interpreter& in, double dx1, double dy1, double dx2, double dy2, double dx3,
             double dy3) {
    startContour(in);
    Segment curve;
    curve.cubic = true;
    curve.c1 = {in.current.x + dx1, in.current.y + dy1};
    curve.c2 = {curve.c1.x + dx2, curve.c1.y + dy2};
    curve.end = {curve.c2.x + dx3, curve.c2.y + dy3};
    addSegment(in.glyph->box, in.drawnTo, curve);
    in.current = curve.end;
    in.drawnTo = curve.end;
}

void moveBy(Interpreter& in, double dx, double dy) {
    closeContour(in);
    in.current.x += dx;
    in.current.y += dy;
}

bool run(Interpreter& in, std::string_view code, int level);

bool escape(Interpreter& in, int op) {
    double* a = in.stack;
    switch (op) {
        case 0:  // dotsection
        case 1:  // vstem3
        case 2:  // hstem3
            in.depth = 0;
            return true;
        case 7:  // sbw
            if (in.depth < 4) return false;
            in.current = {a[0], a[1]};
            in.glyph->width = a[2];
            in.depth = 0;
            return true;
        case 12:  // div
            if (in.depth < 2 || a[in.depth - 1] == 0) return false;
            a[in.depth - 2] /= a[in.depth - 1];
            --in.depth;
            return true;
        case 6:  // seac: the accented glyph is made of two others
            in.unsupported = true;
            in.ended = true;
            return true;
        case 16: {  // callothersubr: only hint replacement (3) is ours to handle
            int number = 0;
            int count = 0;
            if (in.depth < 2 || !integerOperand(a[in.depth - 1], number) ||
                !integerOperand(a[in.depth - 2], count))
                return false;
            in.depth -= 2;
            if (count < 0 || count > in.depth) return false;
            if (number != 3 || count != 1) in.unsupported = true;
            // Every OtherSubr is taken to hand its arguments back, so that
            // the pops after it find what they expect and the run goes on.
            in.others = 0;
            while (count-- > 0) in.otherResults[in.others++] = a[--in.depth];
            return true;
        }
        case 17:  // pop
            if (in.others < 1) return false;
            return push(in, in.otherResults[--in.others]);
        case 33:  // setcurrentpoint
            if (in.depth < 2) return false;
            in.current = {a[0], a[1]};
            in.depth = 0;
            return true;
        default:  // seac and anything else
            return false;
    }
}

bool command(Interpreter& in, int op, int level) {
    double* a = in.stack;
    int n = in.depth;
    switch (op) {
        case 1:  // hstem
        case 3:  // vstem
            break;
        case 4:  // vmoveto
            if (n < 1) return false;
            moveBy(in, 0, a[0]);
            break;
        case 5:  // rlineto
            if (n < 2) return false;
            lineTo(in, a[0], a[1]);
            break;
        case 6:  // hlineto
            if (n < 1) return false;
            lineTo(in, a[0], 0);
            break;
        case 7:  // vlineto
            if (n < 1) return false;
            lineTo(in, 0, a[0]);
            break;
        case 8:  // rrcurveto
            if (n < 6) return false;
            curveTo(in, a[0], a[1], a[2], a[3], a[4], a[5]);
            break;
        case 9:  // closepath; the current point stays where it is
            closeContour(in);
            break;
        case 10: {  // callsubr; the subroutine may end the glyph
            if (n < 1) return false;
            if (level >= kSubrDepth) return fail(in, CharstringOutcome::TooDeep);
            int index = 0;
            if (!integerOperand(a[--in.depth], index)) return false;
            if (index < 0 || index >= static_cast<int>(in.subrs->size())) return false;
            return run(in, (*in.subrs)[index], level + 1);
        }
        case 13:  // hsbw
            if (n < 2) return false;
            in.current = {a[0], 0};
            in.glyph->width = a[1];
            break;
        case 14:  // endchar
            closeContour(in);
            in.ended = true;
            return true;
        case 21:  // rmoveto
            if (n < 2) return false;
            moveBy(in, a[0], a[1]);
            break;
        case 22:  // hmoveto
            if (n < 1) return false;
            moveBy(in, a[0], 0);
            break;
        case 30:  // vhcurveto
            if (n < 4) return false;
            curveTo(in, 0, a[0], a[1], a[2], a[3], 0);
            break;
        case 31:  // hvcurveto
            if (n < 4) return false;
            curveTo(in, a[0], 0, a[1], a[2], 0, a[3]);
            break;
        default:
            return false;
    }
    in.depth = 0;
    return true;
}

// Numbers make up most of a charstring: the loop keeps the stack depth
// in a local while it pushes them and looks at in.ended only after a
// command.
bool run(Interpreter& in, std::string_view code, int level) {
    // Each pass over a charstring costs its length however soon it
    // returns: a bound on the bytes walked, and at least one per call.
    in.work -= static_cast<long>(code.size()) + 1;
    if (in.work < 0) return fail(in, CharstringOutcome::TooCostly);
    const unsigned char* p = reinterpret_cast<const unsigned char*>(code.data());
    const unsigned char* end = p + code.size();
    int depth = in.depth;
    while (p < end) {
        int v = *p++;
        if (v >= 32) {
            double value;
            if (v <= 246) {
                value = v - 139;
            } else if (v <= 254) {
                if (p >= end) return false;
                int w = *p++;
                value = v <= 250 ? (v - 247) * 256 + w + 108 : -(v - 251) * 256 - w - 108;
            } else {
                if (end - p < 4) return false;
                auto u = static_cast<unsigned long>(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3];
                value = static_cast<double>(static_cast<long>(static_cast<int>(u)));
                p += 4;
            }
            if (depth >= kStackSize) return false;
            in.stack[depth++] = value;
            continue;
        }
        in.depth = depth;
        if (v == 12) {
            if (p >= end || !escape(in, *p++)) return false;
        } else if (v == 11) {
            return true;  // return from a subroutine
        } else {
            if (!command(in, v, level)) return false;
            if (in.ended) return true;
        }
        depth = in.depth;
    }
    in.depth = depth;
    return true;
}

}  // namespace

CharstringOutcome runCharstring(std::string_view charstring,
                                const std::vector<std::string_view>& subrs, CharstringGlyph& glyph,
                                long& budget) {
    Interpreter in;
    in.subrs = &subrs;
    in.glyph = &glyph;
    in.work = std::min(kGlyphWork, budget);
    glyph = CharstringGlyph{};
    bool ran = run(in, charstring, 0);
    budget -= std::min(kGlyphWork, budget) - std::max(in.work, 0L);
    if (!ran) return in.fault;
    if (!in.ended) return CharstringOutcome::Broken;
    return in.unsupported ? CharstringOutcome::Unsupported : CharstringOutcome::Measured;
}
