#include "type1afm/font_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "common/native_files.h"

bool readFontFile(const std::string& path, std::size_t limit, std::string& bytes,
                  std::string& error) {
    if (!checkRegularFile(path, error)) return false;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    // One read of the size the file has, and more only if it grew, up to
    // one byte past the limit to tell a file that is too long.
    std::setvbuf(file, nullptr, _IONBF, 0);
    long size = std::fseek(file, 0, SEEK_END) == 0 ? std::ftell(file) : -1;
    std::rewind(file);
    bytes.clear();
    std::size_t room = size > 0 && static_cast<unsigned long>(size) <= limit
                           ? static_cast<std::size_t>(size) + 1
                           : std::size_t{64} * 1024;
    for (;;) {
        std::size_t used = bytes.size();
        room = std::min(room, limit + 1 - used);
        bytes.resize(used + room);
        std::size_t got = std::fread(&bytes[used], 1, room, file);
        bytes.resize(used + got);
        if (got < room || bytes.size() > limit) break;
        if (room < used) room = used;
    }
    bool ok = !std::ferror(file);
    if (!ok) error = path + ": " + std::strerror(errno);
    std::fclose(file);
    if (ok && bytes.size() > limit) {
        error = path + ": larger than " + std::to_string(limit >> 20) + " MiB";
        ok = false;
    }
    return ok;
}
