// hzplanes-install's cutting of a subfont for --bundle. The first byte
// picks the codes kept, every one divisible by it plus one (0: all of
// them); the rest is the PFB. A cut must be a font the cutter takes again
// and leaves as it is.
#include "install/type1_cut.h"

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    std::set<int> kept;
    for (int code = 0; code < 256; code += data[0] + 1) kept.insert(code);
    const std::string pfb(reinterpret_cast<const char*>(data + 1), size - 1);
    std::string cut;
    std::string problem;
    bool made = cutType1Font(pfb, kept, cut, problem);
    if (made == cut.empty() || made != problem.empty()) __builtin_trap();
    if (!made) return 0;
    std::string again;
    if (!cutType1Font(cut, kept, again, problem) || again != cut) __builtin_trap();
    return 0;
}
