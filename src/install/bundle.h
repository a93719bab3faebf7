#pragma once

#include <string>

// hzplanes-install --bundle DIR PAPER.fls: beside a document, in the flat
// folder DIR, the files of the hzplanes families that the recorded run of
// it read (their .fd and .fdx, the TFMs read, the upright Type 1 subfont
// of each, cut to the glyphs PAPER.dvi sets where it lies beside), a map
// of just those subfonts that the .fd loads for pdfTeX, and a psfonts.map
// for dvips that also holds the installation's lines of every other font
// the run read. A TeX that has none of the families installed then
// typesets the document from the folder as it is. Refuses, with nothing
// written into DIR, a recorder file of no family's subfont, one that read
// a family's file from elsewhere than the family's tree, and one that
// names a file that is gone. Returns the exit status.
int makeBundle(const std::string& folder, const std::string& recorderFile);
