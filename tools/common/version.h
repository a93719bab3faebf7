// The release of hzplanes that a converter belongs to.
#pragma once

// When the only argument is --version, prints "PROGRAM (hzplanes) VERSION"
// on standard output and returns true.
bool printVersionIfAsked(int argc, char** argv, const char* program);
