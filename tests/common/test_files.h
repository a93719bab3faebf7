#pragma once

#include <string>

// File and text helpers shared by the suites that run the built program.
std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& text);
bool exists(const std::string& path);
int countLines(const std::string& text);
std::string firstLines(const std::string& text, int count);

// What the program prints and writes, as a user must see it.
std::string usageText();
// The font definition file of face key "song" under the given prefix, for
// the CJK package's encoding C19 (GBK) or C10 (GB 2312).
std::string songFontDefinition(const std::string& prefix, const std::string& encoding = "C19");
