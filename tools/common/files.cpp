/*
 * Checks inputs and writes results in two phases: writeOutputFiles has writeWhole fill a temporary
 * file for each result, then renames them one by one, and clears away its own files when either
 * phase fails. Failures come back as false with a reason in error.
 */
#include "common/files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "common/native_files.h"

namespace {

std::string temporaryPath(const std::string& path) { return path + ".part"; }

bool writeWhole(const std::string& path, const std::vector<std::string_view>& parts,
                std::string& error) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    // The parts are whole blocks already: each goes out in one write.
    std::setvbuf(file, nullptr, _IONBF, 0);
    bool ok = true;
    for (std::string_view part : parts)
        ok = ok && std::fwrite(part.data(), 1, part.size(), file) == part.size();
    // Saved because fclose may change errno; its own failure counts only when the writes went
    // well, so the first cause is reported.
    int savedErrno = errno;
    if (std::fclose(file) != 0 && ok) {
        ok = false;
        savedErrno = errno;
    }
    if (!ok) error = path + ": " + std::strerror(savedErrno);
    return ok;
}

}  // namespace

bool checkReadable(const std::string& path, std::string& error) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    std::fclose(file);
    return true;
}

bool writeOutputFiles(const std::vector<OutputFile>& files, std::string& error) {
    size_t written = 0;
    for (; written < files.size(); ++written) {
        if (!writeWhole(temporaryPath(files[written].path), files[written].parts, error)) break;
    }
    if (written < files.size()) {
        // Includes the file at written itself, which may exist in part.
        for (size_t i = 0; i <= written; ++i) removeQuietly(temporaryPath(files[i].path));
        return false;
    }
    for (size_t i = 0; i < files.size(); ++i) {
        if (!moveReplacing(temporaryPath(files[i].path), files[i].path, error)) {
            // Files before i already bear their final names, the rest still their temporary ones.
            // With three files and a failure at i = 1, this removes file 0 and the .part files of
            // 1 and 2.
            for (size_t j = 0; j < i; ++j) removeQuietly(files[j].path);
            for (size_t j = i; j < files.size(); ++j) removeQuietly(temporaryPath(files[j].path));
            return false;
        }
    }
    return true;
}

bool writeStandardOutput(std::string_view text, std::string& error) {
    useBinaryStandardOutput();
    bool ok = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
    ok = std::fflush(stdout) == 0 && ok;
    if (!ok) error = std::string("standard output: ") + std::strerror(errno);
    return ok;
}
