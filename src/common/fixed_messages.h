#pragma once

// The messages a run stops with, kept to the letter because users and their
// scripts know them in this form: "ftpdump" for ftdump, "Can find" where
// "can't find" is meant, and three of them without a line end. Leave them
// as they are.
inline constexpr const char* kInterrupted = "\n\n! Interrupted by user\n";
inline constexpr const char* kFontFileMissing = "Can't open font file";
inline constexpr const char* kFtdumpNotStarted = "can't find ftpdump program\n";
inline constexpr const char* kEncodingNotSupported = "Error: file encoding not supported.";
inline constexpr const char* kFaceFileNotOpened = "can't open hzplanes.ini\n";
inline constexpr const char* kFaceUidNotFound = "Can find font UID in hzplanes.ini";
