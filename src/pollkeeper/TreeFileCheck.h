#pragma once
// Whether a tree file can be read as a task tree, and where a damaged one is
// kept. Loading takes missing keys as defaults, so a file of random bytes or
// one cut short would load as an empty or partial tree and be overwritten
// at the next save; the main window keeps such a file aside first.
#include <string>

namespace pollkeeper {

// True for ini text (every line empty, a comment, a section header or a
// key=value entry, no NUL) that holds a tree: [groups] Count with each
// group's name and [group i] Count, each element's entry and its
// [Componentry_i_j] Section, and each named section complete down to its
// last key (PathLib); or a new file, never saved: [main] MaxGroupNomber
// alone.
bool ReadsAsTree(const std::string& path);

// Renames the file to "<path>.damaged-<yyyyMMdd-hhmmss>" (with "-2", "-3"
// ... when that name is taken); the new name, or empty when it could not
// be renamed.
std::string KeepDamagedTree(const std::string& path);

}  // namespace pollkeeper
