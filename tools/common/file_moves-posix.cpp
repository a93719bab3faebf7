/*
 * Renames and removes files through the C library; rename replaces an existing target in one
 * atomic step.
 */
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "common/file_moves.h"

bool moveReplacing(const std::string& from, const std::string& to, std::string& error) {
    if (std::rename(from.c_str(), to.c_str()) == 0) return true;
    error = to + ": " + std::strerror(errno);
    return false;
}

void removeQuietly(const std::string& path) { std::remove(path.c_str()); }
