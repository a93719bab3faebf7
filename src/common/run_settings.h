#pragma once

#include <string>

// The name prefixes of the families: GB 2312 planes, GBK planes (-gbk),
// traditional (-t), Unicode blocks (-utf8).
inline constexpr const char* kGbPrefix = "gb";
inline constexpr const char* kGbkPrefix = "gbk";
inline constexpr const char* kTraditionalPrefix = "gt";
inline constexpr const char* kUnicodePrefix = "uni";

// The parsed command line. Filled once by parseCommandLine and only read
// afterwards.
struct RunSettings {
    std::string namePrefix = kGbPrefix;
    bool compact = false;
    bool gbk = false;
    bool unicode = false;  // -utf8: one subfont per Unicode block the font fills
    bool configOnly = false;
    bool verbose = false;
    int planesAtOnce = 0;  // -j N; 0: one per processor the run may use
    std::string fontPath;
    std::string faceKey;
};

// The family's name: every subfont, map and folder of the run is named
// after it.
inline std::string familyName(const RunSettings& settings) {
    return settings.namePrefix + settings.faceKey;
}

// ttf2pfb's options for the run's code space: the value of -force, and
// -gbk and -c where they apply (an empty word adds nothing to a command).
inline std::string ttf2pfbForce(const RunSettings& settings) {
    return settings.unicode ? "Unicode" : "UGBK";
}
inline std::string ttf2pfbGbkOption(const RunSettings& settings) {
    return settings.gbk ? "-gbk" : "";
}
inline std::string ttf2pfbCompactOption(const RunSettings& settings) {
    return settings.compact ? "-c" : "";
}
