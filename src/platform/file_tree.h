#pragma once

#include <string>
#include <vector>

// Folders and whole files: what a program needs that files a tree of them
// somewhere else. Paths may use '/' on every platform; on Windows every
// name is in the ANSI code page and '\' separates too.

// What an entry of a folder is itself: a symbolic link (or on Windows a
// junction or other reparse point) is neither a file nor a folder.
enum class EntryKind { file, folder, other };

struct FolderEntry {
    std::string name;
    EntryKind kind = EntryKind::other;
};

// The entries of a folder, without "." and "..", in no particular order.
// False when the folder can't be read.
bool listFolder(const std::string& path, std::vector<FolderEntry>& entries);

// A folder, or a link to one.
bool isFolder(const std::string& path);

// The folder and every missing folder above it, as "mkdir -p" makes them.
// True when the folder is there afterwards.
bool makeFolders(const std::string& path);

// A new folder named prefix and a unique ending, in parent (empty: the
// system's folder for temporary files: TMPDIR or /tmp, or Windows' TEMP),
// that only this user may enter where the system has such rights. Empty
// when none could be made.
std::string makeUniqueFolder(const std::string& parent, const std::string& prefix);

// The bytes of a file into another file, which is replaced. A new one gets
// on POSIX the permissions of the source (the umask applied), as cp gives
// them; on Windows the copy is never read-only, so that a later install can
// replace it again.
bool copyFile(const std::string& source, const std::string& destination);

// Renames a folder to a name that is not taken yet; never copies across
// volumes.
bool renameFolder(const std::string& source, const std::string& destination);

// Removes a file or a folder with everything in it; a link is removed, not
// followed. True when nothing is left at the path (also when nothing was).
bool removeTree(const std::string& path);

bool changeCurrentFolder(const std::string& path);

// The path from the root; on POSIX with every link resolved, so the path
// must exist. Empty on failure.
std::string absolutePath(const std::string& path);

// Whether path lies inside folder, at any depth. POSIX compares the bytes;
// Windows takes '/' and '\' alike and letters case-insensitively, as its
// file systems do, so that TeX's forward slashes match a folder written
// with backslashes.
bool isPathUnder(const std::string& path, const std::string& folder);

// The character between the folders of a search path list: ':' or ';'.
char pathListSeparator();

// The folder that holds the fonts of the system: /usr/share/fonts, or the
// Fonts folder of Windows.
std::string systemFontFolder();
