#include <windows.h>

#include <cstring>

#include "platform/console.h"

std::string programName() {
    char path[MAX_PATH];
    DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string name(path, length < MAX_PATH ? length : 0);
    std::size_t slash = name.find_last_of("\\/");
    if (slash != std::string::npos) name.erase(0, slash + 1);
    std::size_t dot = name.rfind('.');
    if (dot != std::string::npos && _stricmp(name.c_str() + dot, ".exe") == 0) name.erase(dot);
    return name;
}
