#pragma once

#include <string>
#include <vector>

#include "cli/run_settings.h"
#include "fontfacts/encoding_probe.h"
#include "fontfacts/face_definition.h"

// Registers the family once in cid-x.map, pdftex.cfg and ttfonts.map at the
// top of the working directory; these collect the entries of many runs.
// planes: the plane numbers the run made, in ascending order.
void appendRegistrations(const RunSettings& settings, const FaceRecord& face,
                         const std::string& fontFileBase, EncodingId encodingId,
                         const std::vector<int>& planes);
