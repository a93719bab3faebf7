#pragma once

#include <string>

// The parsed command line. Filled once by parseCommandLine and only read
// afterwards.
struct RunSettings {
    std::string namePrefix = "gb";
    std::string gbkOptionText;      // "-gbk" or empty, handed to ttf2pfb
    std::string compactOptionText;  // "-c" or empty, handed to ttf2pfb
    bool compact = false;
    bool gbk = false;
    bool configOnly = false;
    bool verbose = false;
    std::string fontPath;
    std::string faceKey;
};
