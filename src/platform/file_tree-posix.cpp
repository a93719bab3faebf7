#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/file_tree.h"

namespace {

EntryKind kindOf(const std::string& path) {
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0) return EntryKind::other;
    if (S_ISREG(info.st_mode)) return EntryKind::file;
    return S_ISDIR(info.st_mode) ? EntryKind::folder : EntryKind::other;
}

bool writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        ssize_t written = write(fd, data, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

bool copyContent(int from, int to) {
    char piece[65536];
    for (;;) {
        ssize_t got = read(from, piece, sizeof piece);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return false;
        if (got == 0) return true;
        if (!writeAll(to, piece, static_cast<std::size_t>(got))) return false;
    }
}

}  // namespace

bool listFolder(const std::string& path, std::vector<FolderEntry>& entries) {
    entries.clear();
    DIR* folder = opendir(path.c_str());
    if (folder == nullptr) return false;
    errno = 0;
    while (dirent* entry = readdir(folder)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") entries.push_back({name, kindOf(path + "/" + name)});
        errno = 0;
    }
    bool complete = errno == 0;
    closedir(folder);
    return complete;
}

bool isFolder(const std::string& path) {
    struct stat info {};
    return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool makeFolders(const std::string& path) {
    // Every folder above is tried in turn; one that exists or can't be
    // made shows in the last step.
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
        mkdir(path.substr(0, slash).c_str(), 0777);
    }
    mkdir(path.c_str(), 0777);
    return isFolder(path);
}

std::string makeUniqueFolder(const std::string& parent, const std::string& prefix) {
    std::string where = parent;
    if (where.empty()) {
        const char* temporary = std::getenv("TMPDIR");
        where = temporary != nullptr && *temporary != '\0' ? temporary : "/tmp";
    }
    std::string pattern = where + "/" + prefix + "XXXXXX";
    // mkdtemp makes it with mode 0700.
    if (mkdtemp(pattern.data()) == nullptr) return std::string();
    return pattern;
}

bool copyFile(const std::string& source, const std::string& destination) {
    int from = open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (from < 0) return false;
    struct stat info {};
    if (fstat(from, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(from);
        return false;
    }
    int to =
        open(destination.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, info.st_mode & 0777);
    bool copied = to >= 0 && copyContent(from, to);
    close(from);
    if (to >= 0 && close(to) != 0) copied = false;
    if (!copied && to >= 0) unlink(destination.c_str());
    return copied;
}

bool renameFolder(const std::string& source, const std::string& destination) {
    // rename() would also replace an empty folder of that name; here, as on
    // Windows, the name must be free.
    struct stat info {};
    if (lstat(destination.c_str(), &info) == 0) return false;
    return rename(source.c_str(), destination.c_str()) == 0;
}

bool removeTree(const std::string& path) {
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0) return errno == ENOENT;
    if (!S_ISDIR(info.st_mode)) return unlink(path.c_str()) == 0;
    std::vector<FolderEntry> entries;
    bool emptied = listFolder(path, entries);
    for (const FolderEntry& entry : entries) emptied &= removeTree(path + "/" + entry.name);
    return emptied && rmdir(path.c_str()) == 0;
}

bool changeCurrentFolder(const std::string& path) { return chdir(path.c_str()) == 0; }

std::string absolutePath(const std::string& path) {
    char* resolved = realpath(path.c_str(), nullptr);
    if (resolved == nullptr) return std::string();
    std::string absolute = resolved;
    std::free(resolved);
    return absolute;
}

bool isPathUnder(const std::string& path, const std::string& folder) {
    std::string base = folder;
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    if (base.empty() || path.size() <= base.size() || path.compare(0, base.size(), base) != 0) {
        return false;
    }
    return base == "/" || path[base.size()] == '/';
}

char pathListSeparator() { return ':'; }

std::string systemFontFolder() { return "/usr/share/fonts"; }
