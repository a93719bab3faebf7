#include "platform/filesystem.h"

#include <cerrno>
#include <cstring>

#include "platform/console.h"

std::FILE* openTextFile(const std::string& path, OpenMode mode) {
    const char* modeText = mode == OpenMode::read ? "r" : mode == OpenMode::append ? "a" : "w";
    return std::fopen(path.c_str(), modeText);
}

std::string fontFileBaseName(const std::string& path) {
    std::string::size_type cut = path.rfind('\\');
    if (cut == std::string::npos) cut = path.rfind('/');
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

namespace {

[[noreturn]] void failWrite(const std::string& path, int errorNumber) {
    failRun(messageAbout(path, std::strerror(errorNumber)));
}

// Where the stream stands on disk; an appending stream is taken to its
// end first, where its writes will go.
long long streamLength(std::FILE* stream) {
    if (std::fseek(stream, 0, SEEK_END) != 0) return -1;
    return static_cast<long long>(std::ftell(stream));
}

}  // namespace

OutputFile openOutputFile(const std::string& path, OpenMode mode) {
    errno = 0;
    OutputFile file{openTextFile(path, mode), path};
    if (file.stream == nullptr) failWrite(path, errno);
    file.wholeLength = streamLength(file.stream);
    return file;
}

void writeOutput(OutputFile& file, const std::string& text) {
    errno = 0;
    bool written = std::fwrite(text.data(), 1, text.size(), file.stream) == text.size();
    // Flushing each piece keeps every finished line on disk when Ctrl+C ends
    // the process without running the stream destructors, and shows a full
    // disk at the line that hit it.
    if (written && std::fflush(file.stream) == 0) {
        file.wholeLength = static_cast<long long>(std::ftell(file.stream));
        return;
    }
    int errorNumber = errno;
    // Closed first: closing flushes what the stream still holds, which
    // must not land behind the cut.
    std::fclose(file.stream);
    file.stream = nullptr;
    if (file.wholeLength >= 0) truncateFile(file.path, file.wholeLength);
    failWrite(file.path, errorNumber);
}

void closeOutputFile(OutputFile& file) {
    errno = 0;
    std::FILE* stream = file.stream;
    file.stream = nullptr;
    if (stream != nullptr && std::fclose(stream) != 0) failWrite(file.path, errno);
}
