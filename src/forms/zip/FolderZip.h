#pragma once
// Writes one zip archive of every file and folder under a base folder, the
// way the network database is archived: names relative to the base with "/",
// a directory entry for each folder (empty ones included), hidden files too,
// deflate at the fastest level, Zip64 where the archive needs it, every name
// as UTF-8 with the language-encoding flag (StoredName).
//
// The walk never follows a symbolic link and skips FIFOs, sockets and
// devices, so nothing from outside the folder gets in and nothing can hang
// it; the archive being written is never archived into itself, and when the
// zip folder lies inside the base folder its archives (".zip") and partial
// files stay out too. The archive goes to a temporary file beside the target
// that replaces the target only when it is whole, so a failure leaves the
// previous archive as it was; partial files that killed runs left in the
// zip folder are removed at the start.
#include <functional>
#include <string>
#include <vector>

namespace forms {

// What a name on disk is stored as: each part of the path that is UTF-8
// as it is, any other read as code page 1251 (the system's own, as files
// copied from a Windows machine have it); a backslash, which an unzip on
// Windows takes for a separator (a name "..\..\x" would be written outside
// its folder), becomes "_". A name that still holds a control character
// cannot be stored.
struct TStoredName {
  std::string Name;
  bool Cp1251 = false;     // some part was read as cp1251
  bool Backslash = false;  // backslashes were replaced
  bool Storable = true;
};
TStoredName StoredName(const std::string& relative);

// A file or folder the archive holds under another name, or left out (a
// folder with everything in it); the rest of the archive is written.
struct TZipNote {
  enum TKind { Backslash, NotStorable, Taken };  // Taken: another entry has the name
  TKind Kind;
  std::string Path;    // on disk
  std::string Stored;  // the name it is or would be stored under
  bool Folder = false;
};

struct TFolderZipResult {
  bool Ok = false;
  std::string Error;      // what went wrong, naming the file
  int Entries = 0;        // files and folders archived
  std::vector<TZipNote> Notes;
};

// Called with the relative name of each file as it is added.
using TZipProgress = std::function<void(const std::string& name)>;

TFolderZipResult ZipFolder(const std::string& baseFolder, const std::string& zipFile,
                           const TZipProgress& progress = {});

}  // namespace forms
