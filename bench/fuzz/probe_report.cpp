// The encoding probe's reading of ftdump's report, from a stream as the
// probe reads the pipe.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "fontfacts/encoding_probe.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;  // fmemopen wants a buffer
    std::FILE* report = fmemopen(const_cast<std::uint8_t*>(data), size, "r");
    if (!report) return 0;
    int id = readEncodingId(report);
    std::fclose(report);
    if (id != 0 && id != 1 && id != 3) __builtin_trap();
    return 0;
}
