#pragma once
// Whether a tree file can be read as a task tree at all, and where one that
// cannot is kept. Loading reads the file as the ini functions do: lines that
// are neither a section nor an entry are skipped, and every missing key,
// section or count takes its default. A file those functions cannot read as
// a tree (NUL bytes, random bytes, text without the tree's sections, a new
// file cut inside its first section) would load as an empty tree and be
// written over at the next save; the main window keeps such a file aside
// first and says so.
#include <string>
#include <string_view>

#include "platform/MemIniFile.h"

namespace pollkeeper {

// True for a file the ini functions read as a tree: no NUL byte, and a
// [groups] or [Global] section (a saved tree, read with the defaults for
// whatever is missing), or a new file never saved: [main] with its
// MaxGroupNomber.
bool ReadsAsTree(const std::string& path);
// The same for a file's bytes as read and the memory ini file made of them
// (the start reads the file once, checks it and loads the tree from it).
bool ReadsAsTree(std::string_view bytes, const platform::TMemIniFile& read);

// Renames the file to "<path>.damaged-<yyyyMMdd-hhmmss>" (with "-2", "-3"
// ... when that name is taken); the new name, or empty when it could not
// be renamed.
std::string KeepDamagedTree(const std::string& path);
// Keeps the file as it is under such a name too, and leaves it in place: a
// second name of the same bytes, which the next save (a new file put in its
// place) does not touch. The new name, or empty when none could be made.
std::string KeepTreeCopy(const std::string& path);

}  // namespace pollkeeper
