// The reading of ttf2pfb's block list, as the run collects the tool's
// output: either a whole list of blocks in ascending order, or a refusal.
#include "fontfacts/block_list.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string list(reinterpret_cast<const char*>(data), size);
    PlaneList listed;
    std::string problem;
    bool read = readBlockList(list, listed, problem);
    const std::vector<int>& blocks = listed.planes;
    bool faceInRange = listed.faceIndex >= 0 && listed.faceIndex <= kLastFaceIndex;
    if (read != problem.empty() || (read && (blocks.empty() || !faceInRange))) __builtin_trap();
    for (std::size_t i = 0; read && i < blocks.size(); ++i) {
        bool inRange = blocks[i] >= 0 && blocks[i] <= kLastUnicodeBlock;
        if (!inRange || (i > 0 && blocks[i] <= blocks[i - 1])) __builtin_trap();
    }
    return 0;
}
