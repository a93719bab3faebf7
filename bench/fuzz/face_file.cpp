// The scan of hzplanes.ini: the first line of the input is the face key
// looked up, the rest the file.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fontfacts/face_definition.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::size_t cut = input.find('\n');
    std::string key = cut == std::string::npos ? input : input.substr(0, cut);
    std::string text = cut == std::string::npos ? std::string() : input.substr(cut + 1);
    FaceScan scan = scanFaceDefinitions(text, key);
    if (scan.record.uid != 0 && scan.record.faceKey != key) __builtin_trap();
    return 0;
}
