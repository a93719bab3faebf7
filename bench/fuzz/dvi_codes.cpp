// hzplanes-install's reading of a DVI file for --bundle: either every
// font drawn from with a code or more, or a refusal with its reason.
#include "install/dvi_codes.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string dvi(reinterpret_cast<const char*>(data), size);
    std::map<std::string, std::set<int>> codes;
    std::string problem;
    bool read = readDviCodes(dvi, codes, problem);
    if (read != problem.empty()) __builtin_trap();
    for (const auto& font : codes) {
        if (read && font.second.empty()) __builtin_trap();
    }
    return 0;
}
