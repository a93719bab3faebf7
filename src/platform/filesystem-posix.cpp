#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "platform/filesystem.h"

bool makeDirectory(const std::string& path) { return ::mkdir(path.c_str(), 0777) == 0; }

bool moveReplacing(const std::string& source, const std::string& destination) {
    // rename() replaces the destination atomically and never copies across
    // file systems, which is the behaviour the move needs.
    return std::rename(source.c_str(), destination.c_str()) == 0;
}

bool removeFile(const std::string& path) { return ::unlink(path.c_str()) == 0; }

bool pathExists(const std::string& path) {
    struct stat info {};
    return !path.empty() && ::stat(path.c_str(), &info) == 0;
}

bool truncateFile(const std::string& path, long long length) {
    return ::truncate(path.c_str(), static_cast<off_t>(length)) == 0;
}

long long regularFileSize(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return -1;
    return static_cast<long long>(info.st_size);
}
