#pragma once

#include <string>

#include "install/family_files.h"

// TeX's own programs, as the program calls them: kpsewhich for the trees
// and the checks, the file name database's refresh and the registration of
// cjk.map, the TeX Live way or the MiKTeX way. Every one is started through
// the platform's tool start (shell.h), and the run stops with status 130
// when an interrupt came while one ran.

// The kpathsea variables that name the user's tree and the tree of every
// user; kpsewhich looks into the first as the environment sets it.
inline constexpr const char* kHomeTreeVariable = "TEXMFHOME";
inline constexpr const char* kLocalTreeVariable = "TEXMFLOCAL";

// The TeX installation whose programs are found first on the search path.
enum class TexSystem { texLive, miktex };

// Whether kpsewhich, which every run asks, is on the search path.
bool kpsewhichOnPath();

// MiKTeX when the initexmf found first on the search path lies in the
// folder of the kpsewhich found first: MiKTeX keeps its programs in one
// folder, TeX Live has no initexmf, and with both installed the kpsewhich
// that comes first tells which one the user's documents are typeset with.
TexSystem texSystemOnPath();

// The first line that "kpsewhich -var-value VARIABLE" prints; empty when
// it prints none.
std::string kpathseaValue(const std::string& variable);

// The file that kpsewhich, as progname, finds first; empty when none. Run
// from a folder of no run: kpsewhich looks into the current folder first.
std::string texFinds(const std::string& progname, const std::string& file);

// Whether the two paths name one file: the same path from the root, on
// POSIX with their links resolved. False when either is not there.
bool isSameFile(const std::string& one, const std::string& other);

// Whether kpsewhich, as the lookup's progname, finds its file first in the
// tree's folder (or finds the lookup's very file); otherwise says where it
// is and what TeX finds instead. Run from a folder of no run, as texFinds.
bool checkLookup(const Lookup& lookup, const std::string& tree);

// Makes TeX see what came into the tree: TeX Live's mktexlsr when TeX reads
// the tree through its file name list (kpathsea reads TEXMFLOCAL through it
// alone, and any tree through it once it has one); MiKTeX's file name
// database always, which is how MiKTeX finds the files of its roots
// ("initexmf --update-fndb", with --admin for the system's tree). Stops the
// run when the program is missing or fails, with what it printed.
void refreshFileNames(TexSystem system, const std::string& tree, bool systemTree);

// Registers cjk.map so that dvips, pdfTeX and dvipdfmx read it unasked,
// and has the maps they read made anew with its lines of now: with TeX
// Live through updmap-user (updmap-sys for the system's tree), which makes
// no maps for a map listed already, and is then run once more without
// arguments, and whose warning on the user's first per-user maps is
// passed on; with MiKTeX by the line "Map cjk.map" in the user's (or, for
// the system's tree, the administrator's) updmap.cfg, then "initexmf
// --mkmaps". Stops the run when that fails.
void registerCjkMap(TexSystem system, bool systemTree);
