#pragma once

#include <string>
#include <vector>

// The tree a run installs into: TEXMFHOME, TEXMFLOCAL or the one named.
enum class TreeChoice { home, system, named };

// The parsed command line.
struct InstallOptions {
    TreeChoice tree = TreeChoice::home;
    std::string namedTree;           // with TreeChoice::named
    std::vector<std::string> fonts;  // --font, as given, each an existing file
    bool updmap = false;
    bool replace = false;  // a font definition file of another family of the tree may go
    bool help = false;     // --help came before anything wrong: print the usage, do nothing else
    // --bundle DIR PAPER.fls: the folder and the recorder file; installs nothing.
    std::string bundleFolder;
    std::string bundleRecorder;
};

// Reads the options in turn; the last of --system and --tree counts. Stops
// the run on a wrong option or a missing value (status 2) and on a --font
// that names no file (status 1), at the option where it happens.
InstallOptions parseOptions(const std::vector<std::string>& arguments);

std::string usageText();
