#pragma once
// What the operator is told when a file that exists could not be read (no
// permission, an I/O error, a folder in its place), in the windows'
// language (QtLanguage) or a language the caller speaks in: the file and
// why. The reason comes from FileErrorReason.
#include <string>

namespace platform {

// "The file "<path>" could not be read: <reason>."
std::string FileNotReadText(const std::string& path, int error);
// The same in `language` (0 English, 1 Russian, 2 Ukrainian).
std::string FileNotReadText(const std::string& path, int error, int language);

}  // namespace platform
