#pragma once

#include <string>
#include <vector>

#include "install/family_files.h"
#include "install/options.h"

// The TeX tree a run installs into, and how a family gets there: copied
// whole into a staging folder inside the tree, on its file system, then
// moved into place, so that a family is either there whole or not at all.

// The tree the options name, made when missing: TEXMFHOME or TEXMFLOCAL as
// kpsewhich gives them, each of which must be a single folder, or the one
// named. Its path from the root, with its links resolved. Stops the run
// when there is none.
std::string chooseTree(const InstallOptions& options);

// Copies every file of the family into stage, laid out as in the tree,
// with the tree's cjk.map merged with the family's lines, and the
// family's registrations as merged for the tree. False when a copy failed;
// stops the run when an interrupt came.
bool stageFamily(const Family& family, const std::vector<FileCopy>& copies,
                 const std::string& stage, const std::string& tree);

// Moves the staged family into the tree: its subfont folders replace the
// old ones whole (which go to the folder replaced first), so that no
// subfont of an older run of the family stays behind; its other files
// replace theirs. Removes stage and replaced. Stops the run when a move
// fails.
void commitFamily(const Family& family, const std::vector<FileCopy>& copies,
                  const std::string& stage, const std::string& replaced, const std::string& tree);

// The tree's own copy of a registration (kRegistrationFiles, by index);
// empty when it has none.
std::string treeRegistration(const std::string& tree, std::size_t file);

// A font definition file of the tree that the family's would replace and
// that declares another family (another name prefix of the same face
// key): its path, with that family in other. Empty when there is none.
std::string otherFamilysFontDefinition(const Family& family, const std::string& tree,
                                       std::string& other);

// The font that the tree's pdfTeX map of the family names; empty when the
// tree has no such map.
std::string installedFont(const std::string& tree, const std::string& family);

// Removes the tree's copy of the font when no pdfTeX map of the tree names
// it any more; true when it did. Says so when the copy can't be removed.
bool removeFontOfNoFamily(const std::string& tree, const std::string& font);
