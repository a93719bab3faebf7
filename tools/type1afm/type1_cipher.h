// The cipher of Type 1 fonts (eexec and charstring encryption).
#pragma once

#include <cstddef>
#include <cstdint>

constexpr std::uint16_t kEexecKey = 55665;
constexpr std::uint16_t kCharstringKey = 4330;

// Decrypts size bytes at data in place: the plain bytes after the first
// skip ones end up at data. Returns their number.
std::size_t decryptInPlace(char* data, std::size_t size, std::uint16_t key, std::size_t skip);
