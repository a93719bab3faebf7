#pragma once

#include <cstdio>
#include <string>

// Platform 3 (Microsoft) encoding id of the font's Windows character map.
enum class EncodingId { unicode = 1, gb2312 = 3 };

// Encoding id named by one piece of ftdump's report, or 0 when it names none.
int encodingIdOfPiece(const std::string& piece);

// Reads the report piece by piece (at most 127 characters, up to a line
// end); the first piece with a marker decides. 0 when none has one.
int readEncodingId(std::FILE* report);

// Runs ftdump on the font; ends the run when the map can't be told.
EncodingId probeEncodingId(const std::string& fontPath);
