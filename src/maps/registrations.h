#pragma once

#include <string>

#include "common/run_settings.h"
#include "fontfacts/block_list.h"
#include "fontfacts/encoding_probe.h"
#include "fontfacts/face_definition.h"

// Registers the family once in cid-x.map, pdftex.cfg and ttfonts.map at the
// top of the working directory; these collect the entries of many runs.
// planes: the plane numbers the run made and the face of the font file.
void appendRegistrations(const RunSettings& settings, const FaceRecord& face,
                         const std::string& fontFileBase, EncodingId encodingId,
                         const PlaneList& planes);
