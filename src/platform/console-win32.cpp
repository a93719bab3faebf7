#include <windows.h>

#include <cstring>

#include "platform/console.h"

namespace {

std::string programPath() {
    char path[MAX_PATH];
    DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    return std::string(path, length < MAX_PATH ? length : 0);
}

}  // namespace

std::string installedDataFolder(const std::string&) {
    std::string path = programPath();
    std::size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string programName() {
    std::string name = programPath();
    std::size_t slash = name.find_last_of("\\/");
    if (slash != std::string::npos) name.erase(0, slash + 1);
    std::size_t dot = name.rfind('.');
    if (dot != std::string::npos && _stricmp(name.c_str() + dot, ".exe") == 0) name.erase(dot);
    return name;
}
