#pragma once

#include <string>
#include <vector>

#include "common/run_settings.h"
#include "fontfacts/encoding_probe.h"

// A character of the family that a column shows in another form: where
// the family's encoding puts it (plane number and slot), and the
// character itself. Its form sits at its index in the vertical subfont.
struct VerticalReplacement {
    int plane = 0;
    int slot = 0;
    char32_t character = 0;
};

// What ttf2pfb finds for setting the font in columns: the ideographic em
// box on a 1000-unit em (when the font's tables tell it) and the
// characters the vertical subfont holds forms of, in code order.
struct VerticalForms {
    int faceIndex = 0;
    bool emBoxKnown = false;
    int emTop = 0;
    int emBottom = 0;
    std::vector<VerticalReplacement> replacements;
};

// The most codes a subfont has.
inline constexpr std::size_t kMostVerticalForms = 256;

// Reads ttf2pfb's list of the vertical forms: "face N", then "embox TOP
// BOTTOM" or "embox none", then one form a line: plane and slot in
// decimal, the character's code point in upper-case hexadecimal (at least
// four digits), and where the form comes from (gsub, form or made), the
// characters ascending, every line ended. On anything else returns false
// and says in problem what is wrong (a phrase naming the line).
bool readVerticalFormList(const std::string& list, VerticalForms& forms, std::string& problem);

// Asks ttf2pfb for the vertical forms of the face the planes come from,
// in the run's code space, shown with the converter commands when
// verbose. False, with the reason in problem, when no well-formed list
// comes back.
bool listVerticalForms(const RunSettings& settings, EncodingId encodingId, int faceIndex,
                       VerticalForms& forms, std::string& problem);
