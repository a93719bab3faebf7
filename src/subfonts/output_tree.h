#pragma once

#include <string>
#include <vector>

#include "common/run_layout.h"
#include "subfonts/plane_scheme.h"

// Makes the TeX-style tree in the working directory, parents first;
// directories that can't be made (or already exist) are passed over. A
// Unicode run also gets the folder of its font definition file.
void createOutputTree(const RunSettings& settings);

// Moves a plane's five finished files (.afm, both .tfm, .pfb, .enc) from the
// working directory into the family's folders of the tree. Every move is
// attempted, also after one has failed. True when all five are now in the
// tree and none is empty.
bool installPlaneFiles(const std::string& family, const SubfontNames& names);

// The names of those five files in the working directory.
std::vector<std::string> planeFileNames(const SubfontNames& names);
