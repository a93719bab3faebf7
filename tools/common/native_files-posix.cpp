/*
 * Checks, renames and removes files through POSIX calls; a failed check or rename puts the path
 * and the reason in error.
 */
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "common/native_files.h"

bool checkRegularFile(const std::string& path, std::string& error) {
    struct stat status;
    // stat follows symbolic links, so a link to a regular file passes, while a folder or device
    // does not.
    if (stat(path.c_str(), &status) != 0) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    if (!S_ISREG(status.st_mode)) {
        error = path + ": not a regular file";
        return false;
    }
    return true;
}

bool moveReplacing(const std::string& from, const std::string& to, std::string& error) {
    if (std::rename(from.c_str(), to.c_str()) == 0) return true;
    error = to + ": " + std::strerror(errno);
    return false;
}

void removeQuietly(const std::string& path) { std::remove(path.c_str()); }

void useBinaryStandardOutput() {}  // POSIX writes no other way
