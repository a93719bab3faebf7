#include <windows.h>

#include "common/file_moves.h"

namespace {

std::string systemMessage(DWORD code) {
    char* text = nullptr;
    DWORD length = FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<char*>(&text), 0, nullptr);
    std::string message =
        length ? std::string(text, length) : "Windows error " + std::to_string(code);
    LocalFree(text);
    while (!message.empty() &&
           (message.back() == '\n' || message.back() == '\r' || message.back() == '.'))
        message.pop_back();
    return message;
}

}  // namespace

// The C runtime's fopen reads a narrow name in the ANSI code page; the A
// calls do the same, where std::filesystem would decode it otherwise.
bool moveReplacing(const std::string& from, const std::string& to, std::string& error) {
    if (MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING)) return true;
    error = to + ": " + systemMessage(GetLastError());
    return false;
}

void removeQuietly(const std::string& path) { DeleteFileA(path.c_str()); }
