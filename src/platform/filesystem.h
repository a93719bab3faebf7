#pragma once

#include <cstdio>
#include <string>

enum class OpenMode { read, append, write };

// Text-mode stream (CR LF line ends on Windows); nullptr on failure.
std::FILE* openTextFile(const std::string& path, OpenMode mode);

// One directory level; an existing directory counts as failure.
bool makeDirectory(const std::string& path);
// Rename replacing the destination; never copies across volumes.
bool moveReplacing(const std::string& source, const std::string& destination);
bool removeFile(const std::string& path);
// Any file-system entry; the empty path gives false.
bool pathExists(const std::string& path);
// Size in bytes of a regular file, -1 when there is none.
long long regularFileSize(const std::string& path);
// Cuts a file back to its first length bytes.
bool truncateFile(const std::string& path, long long length);

// After the last backslash if there is one, else after the last "/".
std::string fontFileBaseName(const std::string& path);

// An output file that the run stops on when it can't be opened, written or
// closed ("NAME: PATH: REASON\n", status -1). Every line is flushed as
// it is written, so an interrupt or a full disk loses nothing already said;
// a line that could not be written whole is cut off again, so that the
// file holds whole lines only, and the next run's lines, appended, are not
// glued to a fragment.
struct OutputFile {
    std::FILE* stream = nullptr;
    std::string path;
    long long wholeLength = 0;  // bytes on disk up to the last whole write
};

OutputFile openOutputFile(const std::string& path, OpenMode mode);
void writeOutput(OutputFile& file, const std::string& text);
void closeOutputFile(OutputFile& file);
