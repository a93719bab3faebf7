#pragma once

#include <string>
#include <vector>

#include "common/run_settings.h"
#include "fontfacts/encoding_probe.h"
#include "fontfacts/face_definition.h"
#include "subfonts/plane_scheme.h"

// Runs the outside tools that turn one plane of the font into a Type 1
// subfont with its metrics and files the results into the tree. No tool's
// status is consulted; the result tells whether all five finished files
// (.afm, both .tfm, .pfb, .enc) reached the tree and are not empty.
// fontFace: the face of a collection that a Unicode run's block listing
// named, which its every block is cut from.
bool convertPlane(const RunSettings& settings, EncodingId encodingId, const FaceRecord& face,
                  const SubfontNames& names, int fontFace);

// One line for each tool of the plane chain that is not on the search
// path, naming where it comes from; empty when every one is there. A run
// with one missing would go through every plane to no avail.
std::string missingToolsReport();

// The files the tools of one plane make in the working directory, before
// they are filed into the tree or removed.
std::vector<std::string> planeWorkFiles(const SubfontNames& names);
