#include "ttf2pfb/gb_mapping.h"

#include <vector>

#include "ttf2pfb/gb_table.h"

namespace {

constexpr int kGbRows = 94;  // rows and cells 0xA1..0xFE
constexpr int kGbkCodes = kGbkLeadCount * kGbkTrailCount;
constexpr int kGbCodes = kGbRows * kGbRows;

// Trail byte 0x7F is excluded from GBK, so the trail index skips it.
int gbkTrailIndex(int trail) {
    if (trail >= 0x40 && trail <= 0x7E) return trail - 0x40;
    if (trail >= 0x80 && trail <= 0xFE) return trail - 0x41;
    return -1;
}

int gbkTrailByte(int index) { return index < 63 ? 0x40 + index : 0x41 + index; }

bool isGb2312Code(int row, int cell) {
    for (int i = 0; i < kGb2312RunCount; ++i) {
        const Gb2312Run& run = kGb2312Runs[i];
        if (run.row == row && cell >= run.firstCell && cell <= run.lastCell) return true;
    }
    return false;
}

std::uint16_t compactCode(bool gbk, int position) {
    if (gbk) {
        if (position >= kGbkCodes) return 0;
        int lead = 0x81 + position / kGbkTrailCount;
        return static_cast<std::uint16_t>(lead << 8 | gbkTrailByte(position % kGbkTrailCount));
    }
    if (position >= kGbCodes) return 0;
    int row = 0xA1 + position / kGbRows;
    return static_cast<std::uint16_t>(row << 8 | (0xA1 + position % kGbRows));
}

}  // namespace

int firstPlane(const PlaneLayout& layout) {
    if (layout.compact) return 1;
    return layout.gbk ? 0x81 : 0xA1;
}

int lastPlane(const PlaneLayout& layout) {
    if (layout.compact) return ((layout.gbk ? kGbkCodes : kGbCodes) + 255) / 256;
    return 0xFE;
}

PlaneCodes planeCodes(const PlaneLayout& layout, int plane) {
    PlaneCodes codes{};
    for (int slot = 0; slot < 256; ++slot) {
        if (layout.compact) {
            codes[slot] = compactCode(layout.gbk, (plane - 1) * 256 + slot);
        } else {
            bool valid = layout.gbk ? gbkTrailIndex(slot) >= 0 : slot >= 0xA1 && slot <= 0xFE;
            codes[slot] = valid ? static_cast<std::uint16_t>(plane << 8 | slot) : 0;
        }
    }
    return codes;
}

std::uint32_t gbToUnicode(std::uint16_t code, bool gbk) {
    int lead = code >> 8;
    int trail = code & 0xFF;
    int index = gbkTrailIndex(trail);
    if (lead < 0x81 || lead > 0xFE || index < 0) return 0;
    if (!gbk && !isGb2312Code(lead, trail)) return 0;
    return kGbkToUnicode[lead - 0x81][index];
}

std::uint16_t unicodeToGb(std::uint32_t unicode) {
    // Built at the first call: only a Unicode block of a GB-only font needs
    // it, and then for up to 256 look-ups.
    static const std::vector<std::uint16_t> inverse = [] {
        std::vector<std::uint16_t> table(0x10000, 0);
        for (int lead = 0; lead < kGbkLeadCount; ++lead)
            for (int index = 0; index < kGbkTrailCount; ++index)
                if (std::uint16_t u = kGbkToUnicode[lead][index])
                    table[u] = static_cast<std::uint16_t>((0x81 + lead) << 8 | gbkTrailByte(index));
        return table;
    }();
    return unicode < inverse.size() ? inverse[unicode] : 0;
}

bool gbCodePlace(const PlaneLayout& layout, std::uint16_t code, int& plane, int& slot) {
    const int lead = code >> 8;
    const int trail = code & 0xFF;
    if (gbToUnicode(code, layout.gbk) == 0) return false;
    if (!layout.compact) {
        plane = lead;
        slot = trail;
        return true;
    }
    const int position = layout.gbk ? (lead - 0x81) * kGbkTrailCount + gbkTrailIndex(trail)
                                    : (lead - 0xA1) * kGbRows + (trail - 0xA1);
    plane = position / 256 + 1;
    slot = position % 256;
    return true;
}
