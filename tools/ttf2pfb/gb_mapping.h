// Which GB code sits in which slot of a plane, and its Unicode value.
#pragma once

#include <array>
#include <cstdint>

struct PlaneLayout {
    bool gbk = false;      // GBK code space instead of GB 2312
    bool compact = false;  // planes number the code space consecutively
};

// Every slot's two-byte GB code (lead << 8 | trail); 0 for a slot that
// holds no code.
using PlaneCodes = std::array<std::uint16_t, 256>;

// The plane numbers a layout accepts: lead bytes without compact
// numbering, 1.. (code space size / 256, rounded up) with it.
int firstPlane(const PlaneLayout& layout);
int lastPlane(const PlaneLayout& layout);

PlaneCodes planeCodes(const PlaneLayout& layout, int plane);

// Unicode value of a GB code; 0 when the code space leaves it unassigned.
// With gbk false only GB 2312 characters count.
std::uint32_t gbToUnicode(std::uint16_t code, bool gbk);

// The GBK code whose Unicode value this is (the table maps no two codes
// to one value); 0 for a character that GBK lacks.
std::uint16_t unicodeToGb(std::uint32_t unicode);

// Where a layout puts a GB code: its plane and slot. False for a code
// that the layout's code space lacks.
bool gbCodePlace(const PlaneLayout& layout, std::uint16_t code, int& plane, int& slot);
