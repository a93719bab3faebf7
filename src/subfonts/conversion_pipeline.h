#pragma once

#include <string>
#include <vector>

#include "common/run_settings.h"
#include "fontfacts/encoding_probe.h"
#include "fontfacts/face_definition.h"
#include "platform/tool_chains.h"
#include "subfonts/plane_scheme.h"

// The outside tools that turn one plane of the font into a Type 1 subfont
// with its metrics in the working directory, in their order, each with the
// verbose echo of its command line where it shows one. No tool's status is
// consulted. fontFace: the face of a collection that a Unicode run's block
// listing named, which its every block is cut from.
std::vector<ChainCommand> planeCommands(const RunSettings& settings, EncodingId encodingId,
                                        const FaceRecord& face, const SubfontNames& names,
                                        int fontFace);

// Once the plane's tools have run: records its Type 1 font in the scratch
// font map and files the results into the tree. True when all five
// finished files (.afm, both .tfm, .pfb, .enc) reached the tree and are not
// empty.
bool filePlane(const RunSettings& settings, const SubfontNames& names);

// One line for each tool of the plane chain that is not on the search
// path, naming where it comes from; empty when every one is there. A run
// with one missing would go through every plane to no avail.
std::string missingToolsReport();

// The files the tools of one plane make in the working directory, before
// they are filed into the tree or removed.
std::vector<std::string> planeWorkFiles(const SubfontNames& names);
