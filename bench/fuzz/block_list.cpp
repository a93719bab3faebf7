// The reading of ttf2pfb's block list, from a stream as the run reads the
// file: either a whole list of blocks in ascending order, or a refusal.
#include "fontfacts/block_list.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;  // fmemopen wants a buffer
    std::FILE* list = fmemopen(const_cast<std::uint8_t*>(data), size, "r");
    if (!list) return 0;
    PlaneList listed;
    std::string problem;
    bool read = readBlockList(list, listed, problem);
    std::fclose(list);
    const std::vector<int>& blocks = listed.planes;
    bool faceInRange = listed.faceIndex >= 0 && listed.faceIndex <= kLastFaceIndex;
    if (read != problem.empty() || (read && (blocks.empty() || !faceInRange))) __builtin_trap();
    for (std::size_t i = 0; read && i < blocks.size(); ++i) {
        bool inRange = blocks[i] >= 0 && blocks[i] <= kLastUnicodeBlock;
        if (!inRange || (i > 0 && blocks[i] <= blocks[i - 1])) __builtin_trap();
    }
    return 0;
}
