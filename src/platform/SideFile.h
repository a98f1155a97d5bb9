#pragma once
// Files kept next to the program: "<program path without its extension>" +
// suffix. Only the file name's extension is cut, never a dot in a folder
// name. When the program's folder cannot be written (an installed copy), the
// file moves to the user's configuration folder under the same name.
#include <string>

namespace platform {

// Program path with the extension of its file name removed
// ("/opt/a.b/netdesk.exe" -> "/opt/a.b/netdesk", "/opt/a.b/prog" unchanged).
std::string ProgramPathWithoutExtension();
// True when a file can be created in folder.
bool FolderWritable(const std::string& folder);
// The folder of settings files kept "next to the program": the program's
// folder, or the user's configuration folder (created when needed) when the
// program's folder cannot be written.
std::string SettingsFolder();
// ProgramPathWithoutExtension() + suffix, or the same name in the user's
// configuration folder (created when needed) when the program's folder is
// read-only.
std::string ProgramSideFile(const std::string& suffix);

}  // namespace platform
