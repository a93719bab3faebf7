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
// The C19 font definition file of face key "song" under the given prefix.
std::string songFontDefinition(const std::string& prefix);
