// Reading the font that type1afm measures.
#pragma once

#include <cstddef>
#include <string>

// A plane's font program is well under this.
constexpr std::size_t kFontFileLimit = std::size_t{64} << 20;

// Reads the whole of a regular file of at most limit bytes into bytes: a
// device or a pipe could hand out bytes without end. error then holds the
// reason.
bool readFontFile(const std::string& path, std::size_t limit, std::string& bytes,
                  std::string& error);
