// The pieces of PostScript syntax that both converters read or write.
#pragma once

#include <string>
#include <string_view>

// The characters that end a name or number token besides white space.
bool isPostScriptDelimiter(char c);

// Whether a name we write may hold c as it is: printable ASCII that is
// neither white space nor a delimiter.
bool isPlainNameCharacter(unsigned char c);

// A string literal's bytes between its parentheses, with the escapes
// resolved: octal codes, "\\", "\(" and "\)"; a line end after a
// backslash continues the line; "\n", "\r", "\t", "\b" and "\f" become a
// blank, as the metrics want one line.
std::string unescapedString(std::string_view text);
