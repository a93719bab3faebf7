#include "ttf2pfb/encoding_file.h"

#include "common/postscript.h"

std::string encodingText(const std::string& vectorName, const std::array<std::string, 256>& names) {
    std::string out;
    out.reserve(vectorName.size() + 16 + 256 * 10);
    out += '/';
    out += vectorName;
    out += " [\n";
    for (int code = 0; code < 256; code += 8) {
        for (int i = code; i < code + 8; ++i) {
            out += i == code ? "/" : " /";
            out += names[i];
        }
        out += '\n';
    }
    out += "] def\n";
    return out;
}

std::string vectorNameFor(const std::string& path) {
    size_t slash = path.find_last_of("/\\");
    std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    size_t dot = base.rfind('.');
    if (dot != std::string::npos && dot > 0) base.erase(dot);
    std::string name;
    for (unsigned char c : base) {
        name += isPlainNameCharacter(c) ? static_cast<char>(c) : '_';
    }
    return name.empty() ? "PlaneEncoding" : name;
}
