#include "subfonts/plane_scheme.h"

#include <cstdio>

PlaneScheme planeSchemeOf(const RunSettings& settings) {
    if (settings.compact) return settings.gbk ? PlaneScheme::compactGbk : PlaneScheme::compact;
    return settings.gbk ? PlaneScheme::gbk : PlaneScheme::standard;
}

int planeCount(const RunSettings& settings) {
    switch (planeSchemeOf(settings)) {
        case PlaneScheme::standard:
            return 81;
        case PlaneScheme::gbk:
            return 126;
        case PlaneScheme::compact:
            return 35;
        case PlaneScheme::compactGbk:
            return 94;
    }
    return 0;
}

int planeNumber(const RunSettings& settings, int planeIndex) {
    if (settings.compact) return planeIndex;
    if (settings.gbk) return planeIndex + 128;
    // GB 2312 rows AA to AF hold no characters, so the lead bytes jump from
    // A9 to B0.
    return planeIndex + (planeIndex <= 9 ? 160 : 166);
}

SubfontNames subfontNames(const RunSettings& settings, const FaceRecord& face, int planeIndex) {
    SubfontNames names;
    names.planeNumber = planeNumber(settings, planeIndex);
    char suffix[16];
    if (settings.compact) {
        std::snprintf(suffix, sizeof suffix, "%02d", planeIndex);
    } else {
        std::snprintf(suffix, sizeof suffix, "%02x", static_cast<unsigned>(names.planeNumber));
    }
    names.suffix = suffix;
    names.uprightName = settings.namePrefix + settings.faceKey + names.suffix;
    names.slantedName = settings.namePrefix + face.slantedFaceName + names.suffix;
    return names;
}
