#include "subfonts/plane_scheme.h"

#include <cstdio>

#include "common/run_layout.h"

namespace {

// A plane holds the codes of one lead byte, or (compact) 256 codes in turn.
constexpr int kPlaneSlots = 256;
constexpr int kGbFirstLead = 0xA1;
constexpr int kGbLastLead = 0xF7;
// GB 2312 rows AA to AF hold no characters, so the lead bytes jump from A9
// to B0.
constexpr int kGbFirstEmptyLead = 0xAA;
constexpr int kGbLastEmptyLead = 0xAF;
constexpr int kGbEmptyLeads = kGbLastEmptyLead - kGbFirstEmptyLead + 1;
constexpr int kGbCells = 0xFE - 0xA1 + 1;
constexpr int kGbkFirstLead = 0x81;
constexpr int kGbkLastLead = 0xFE;
// GBK trail bytes run from 0x40 to 0xFE without 0x7F.
constexpr int kGbkTrails = 0xFE - 0x40;

constexpr int compactPlanes(int codes) { return (codes + kPlaneSlots - 1) / kPlaneSlots; }

}  // namespace

PlaneScheme planeSchemeOf(const RunSettings& settings) {
    if (settings.unicode) return PlaneScheme::unicode;
    if (settings.compact) return settings.gbk ? PlaneScheme::compactGbk : PlaneScheme::compact;
    return settings.gbk ? PlaneScheme::gbk : PlaneScheme::standard;
}

int planeCount(const RunSettings& settings) {
    switch (planeSchemeOf(settings)) {
        case PlaneScheme::standard:
            return kGbLastLead - kGbFirstLead + 1 - kGbEmptyLeads;
        case PlaneScheme::gbk:
            return kGbkLastLead - kGbkFirstLead + 1;
        case PlaneScheme::compact:
            return compactPlanes(kGbCells * kGbCells);
        case PlaneScheme::compactGbk:
            return compactPlanes((kGbkLastLead - kGbkFirstLead + 1) * kGbkTrails);
        case PlaneScheme::unicode:
            return 0;
    }
    return 0;
}

int planeNumber(const RunSettings& settings, int planeIndex) {
    if (settings.compact) return planeIndex;
    if (settings.gbk) return kGbkFirstLead - 1 + planeIndex;
    int lead = kGbFirstLead - 1 + planeIndex;
    return lead < kGbFirstEmptyLead ? lead : lead + kGbEmptyLeads;
}

std::vector<int> planeNumbers(const RunSettings& settings) {
    std::vector<int> numbers;
    for (int j = 1; j <= planeCount(settings); ++j) numbers.push_back(planeNumber(settings, j));
    return numbers;
}

std::string planeSuffix(const RunSettings& settings, int planeNumber) {
    char suffix[16];
    const char* format = settings.compact ? "%02d" : planeNumber > 0xFF ? "%04x" : "%02x";
    std::snprintf(suffix, sizeof suffix, format, static_cast<unsigned>(planeNumber));
    return suffix;
}

std::string postScriptFamily(const RunSettings& settings, const FaceRecord& face) {
    return face.postScriptBaseName + postScriptMark(settings);
}

std::string postScriptMark(const RunSettings& settings) {
    // "-gbk -t" keeps the GBK planes under the traditional prefix.
    const bool traditional = settings.namePrefix == kTraditionalPrefix;
    switch (planeSchemeOf(settings)) {
        case PlaneScheme::unicode:
            return "Uni";
        case PlaneScheme::compactGbk:
            return traditional ? "GTC" : "";
        case PlaneScheme::gbk:
            return traditional ? "GTK" : "GBK";
        default:
            // The lead-byte suffixes (a1 to f7) begin with a letter, the
            // compact ones (01 to 35) with a digit: one mark serves both.
            return traditional ? "GT" : "GB";
    }
}

SubfontNames subfontNames(const RunSettings& settings, const FaceRecord& face, int planeNumber) {
    SubfontNames names;
    names.planeNumber = planeNumber;
    names.suffix = planeSuffix(settings, planeNumber);
    names.uprightName = familyName(settings) + names.suffix;
    names.slantedName = settings.namePrefix + face.slantedFaceName + names.suffix;
    names.postScriptName = postScriptFamily(settings, face) + names.suffix;
    return names;
}

bool followsCjkEncoding(const RunSettings& settings) {
    const PlaneScheme scheme = planeSchemeOf(settings);
    return scheme == PlaneScheme::unicode || scheme == PlaneScheme::compact ||
           scheme == PlaneScheme::compactGbk;
}

SubfontNames verticalSubfontNames(const RunSettings& settings, const FaceRecord& face) {
    SubfontNames names;
    names.suffix = kVerticalPlane;
    names.uprightName = familyName(settings) + names.suffix;
    names.slantedName = settings.namePrefix + face.slantedFaceName + names.suffix;
    names.postScriptName = postScriptFamily(settings, face) + names.suffix;
    names.vertical = true;
    return names;
}
