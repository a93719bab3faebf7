#pragma once

#include <string>
#include <vector>

// The registrations cid-x.map (dvipdfmx) and ttfonts.map (ttf2pk): a line
// per family, "NAME@SFD@ ...", whose subfonts are NAME followed by the
// plane suffixes that the subfont definition file SFD gives. The run
// appends the lines of its family, upright and slanted, on every run; the
// tree's copy holds those of every family installed and those of TeX's own
// copy. The lines come without their line ends (text_files.h).

// The family a line registers: its first word up to the first '@'. Empty
// for a blank line and a comment ('%' or '#').
std::string registeredName(const std::string& line);

// The names under which a family's lines register it: the family's own,
// the family's name with "sl" (cid-x.map's slanted family), and every
// name of its slanted subfonts without the plane suffix (ttfonts.map's,
// after the face definition's slanted name).
std::vector<std::string> registeredNames(const std::string& family,
                                         const std::vector<std::string>& slantedFamilies);

// The family's lines of a run's registration: for each of its names the
// last line (the newest run's), in the order of the file.
std::vector<std::string> familyRegistrationLines(const std::vector<std::string>& runLines,
                                                 const std::vector<std::string>& names);

// Whether a line of these registers one of the names.
bool registersAny(const std::vector<std::string>& lines, const std::vector<std::string>& names);

// The tree's registration with the family's new lines: every other line as
// it was (comments and other families', in their order), then the
// family's.
std::vector<std::string> mergedRegistration(const std::vector<std::string>& treeLines,
                                            const std::vector<std::string>& names,
                                            const std::vector<std::string>& newLines);
