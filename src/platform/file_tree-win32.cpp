#include <windows.h>

#include "platform/file_tree.h"

// The narrow (ANSI code page) calls throughout: names in code page 936 and
// the like reach the file system as the console and cmd.exe hand them on.

namespace {

// In a double-byte code page (GBK) the second byte of a character may be a
// backslash or a letter; it is neither a separator nor a letter to fold.
std::size_t characterLength(const std::string& text, std::size_t at) {
    return at + 1 < text.size() && IsDBCSLeadByte(static_cast<BYTE>(text[at])) ? 2 : 1;
}

bool isSeparatorAt(const std::string& text, std::size_t at) {
    return text[at] == '\\' || text[at] == '/';
}

char folded(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The separators of the path: where each folder above it ends.
std::vector<std::size_t> separatorPositions(const std::string& path) {
    std::vector<std::size_t> positions;
    for (std::size_t at = 0, length = 0; at < path.size(); at += length) {
        length = characterLength(path, at);
        if (length == 1 && isSeparatorAt(path, at)) positions.push_back(at);
    }
    return positions;
}

DWORD attributesOf(const std::string& path) { return GetFileAttributesA(path.c_str()); }

bool isReparsePoint(DWORD attributes) { return (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0; }

// A read-only file can't be deleted or replaced until that is taken off.
void makeWritable(const std::string& path, DWORD attributes) {
    if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) {
        SetFileAttributesA(path.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
    }
}

std::string joined(const std::string& folder, const std::string& name) {
    if (!folder.empty() && isSeparatorAt(folder, folder.size() - 1)) return folder + name;
    return folder + "\\" + name;
}

// Six characters that differ between calls, processes and moments.
std::string uniqueEnding(unsigned attempt) {
    static const char kDigits[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    unsigned long long seed = GetTickCount64() * 2654435761ULL;
    seed ^= static_cast<unsigned long long>(GetCurrentProcessId()) << 20;
    seed += attempt * 40503ULL;
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    seed ^= static_cast<unsigned long long>(now.QuadPart);
    std::string ending;
    for (int i = 0; i < 6; ++i) {
        ending += kDigits[seed % 36];
        seed /= 36;
    }
    return ending;
}

}  // namespace

bool listFolder(const std::string& path, std::vector<FolderEntry>& entries) {
    entries.clear();
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(joined(path, "*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return false;
    do {
        const std::string name = found.cFileName;
        if (name == "." || name == "..") continue;
        EntryKind kind = EntryKind::file;
        if (isReparsePoint(found.dwFileAttributes) ||
            (found.dwFileAttributes & FILE_ATTRIBUTE_DEVICE) != 0) {
            kind = EntryKind::other;
        } else if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            kind = EntryKind::folder;
        }
        entries.push_back({name, kind});
    } while (FindNextFileA(search, &found) != 0);
    bool complete = GetLastError() == ERROR_NO_MORE_FILES;
    FindClose(search);
    return complete;
}

bool isFolder(const std::string& path) {
    DWORD attributes = path.empty() ? INVALID_FILE_ATTRIBUTES : attributesOf(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool makeFolders(const std::string& path) {
    // Every folder above is tried in turn (a drive or share root refuses);
    // one that exists or can't be made shows in the last step.
    for (std::size_t separator : separatorPositions(path)) {
        if (separator > 0) CreateDirectoryA(path.substr(0, separator).c_str(), nullptr);
    }
    CreateDirectoryA(path.c_str(), nullptr);
    return isFolder(path);
}

std::string makeUniqueFolder(const std::string& parent, const std::string& prefix) {
    std::string where = parent;
    if (where.empty()) {
        char temporary[MAX_PATH + 1];
        DWORD length = GetTempPathA(sizeof temporary, temporary);
        if (length == 0 || length > MAX_PATH) return std::string();
        where.assign(temporary, length);
    }
    for (unsigned attempt = 0; attempt < 1000; ++attempt) {
        const std::string candidate = joined(where, prefix + uniqueEnding(attempt));
        if (CreateDirectoryA(candidate.c_str(), nullptr) != 0) return candidate;
        if (GetLastError() != ERROR_ALREADY_EXISTS) return std::string();
    }
    return std::string();
}

bool copyFile(const std::string& source, const std::string& destination) {
    DWORD attributes = attributesOf(destination);
    if (attributes != INVALID_FILE_ATTRIBUTES) makeWritable(destination, attributes);
    if (CopyFileA(source.c_str(), destination.c_str(), FALSE) == 0) return false;
    makeWritable(destination, attributesOf(destination));
    return true;
}

bool renameFolder(const std::string& source, const std::string& destination) {
    // Without MOVEFILE_REPLACE_EXISTING, which folders don't take, and
    // without MOVEFILE_COPY_ALLOWED: a move that would need a copy fails.
    return MoveFileExA(source.c_str(), destination.c_str(), 0) != 0;
}

bool removeTree(const std::string& path) {
    DWORD attributes = attributesOf(path);
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
    }
    makeWritable(path, attributes);
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return DeleteFileA(path.c_str()) != 0;
    bool emptied = true;
    // A junction goes as a folder of its own, without what it points to.
    if (!isReparsePoint(attributes)) {
        std::vector<FolderEntry> entries;
        emptied = listFolder(path, entries);
        for (const FolderEntry& entry : entries) emptied &= removeTree(joined(path, entry.name));
    }
    return emptied && RemoveDirectoryA(path.c_str()) != 0;
}

bool changeCurrentFolder(const std::string& path) {
    return SetCurrentDirectoryA(path.c_str()) != 0;
}

std::string absolutePath(const std::string& path) {
    DWORD size = GetFullPathNameA(path.c_str(), 0, nullptr, nullptr);
    if (size == 0) return std::string();
    std::string absolute(size, '\0');
    DWORD length = GetFullPathNameA(path.c_str(), size, absolute.data(), nullptr);
    if (length == 0 || length >= size) return std::string();
    absolute.resize(length);
    return absolute;
}

bool isPathUnder(const std::string& path, const std::string& folder) {
    std::size_t end = folder.size();
    while (end > 0 && isSeparatorAt(folder, end - 1)) --end;
    if (end == 0) return false;
    std::size_t at = 0;
    while (at < end) {
        if (at >= path.size()) return false;
        std::size_t length = characterLength(folder, at);
        if (length != characterLength(path, at)) return false;
        if (length == 2) {
            if (path.compare(at, 2, folder, at, 2) != 0) return false;
        } else if (isSeparatorAt(folder, at) ? !isSeparatorAt(path, at)
                                             : folded(folder[at]) != folded(path[at])) {
            return false;
        }
        at += length;
    }
    // The folder's trailing separators were taken off ("C:\" is "C:"), so
    // a separator of the path must follow, and a name after it.
    return at + 1 < path.size() && isSeparatorAt(path, at);
}

char pathListSeparator() { return ';'; }

std::string systemFontFolder() {
    char windows[MAX_PATH + 1];
    UINT length = GetWindowsDirectoryA(windows, sizeof windows);
    if (length == 0 || length > MAX_PATH) return "C:\\Windows\\Fonts";
    return joined(std::string(windows, length), "Fonts");
}
