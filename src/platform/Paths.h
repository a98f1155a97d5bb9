#pragma once
// Program location and safe joining of folder and file names.
#include <string>

namespace platform {

// Path of the running program file. The folder part can be moved with the
// environment variable SUITE_PROGRAM_DIR, so tests and installed copies keep
// their settings files elsewhere.
std::string ProgramPath();
// Folder of the program file, without a trailing separator.
std::string ProgramFolder();
// Folder the running executable really lies in, whatever SUITE_PROGRAM_DIR
// says: what is installed beside the program (its libraries) is found here.
std::string ExecutableFolder();

// a + "/" + b, with no doubled separator.
std::string JoinPath(const std::string& a, const std::string& b);
// Name with any path separators, "..", control characters and characters
// that are unsafe in names replaced, so that the result names one entry
// inside its folder (never "", ".", "..").
std::string SafeName(const std::string& name);
// True when path, after resolving "." and "..", lies inside root (or is root).
bool IsInsideFolder(const std::string& path, const std::string& root);
// True when path is an entry directly inside folder.
bool IsDirectChildOf(const std::string& path, const std::string& folder);
// Lexically normalised absolute path (no symlink resolution).
std::string NormalPath(const std::string& path);

bool FileExists(const std::string& path);
bool DirectoryExists(const std::string& path);
bool ForceDirectories(const std::string& path);

}  // namespace platform
