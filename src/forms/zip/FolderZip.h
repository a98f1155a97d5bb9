#pragma once
// Writes one zip archive of every file and folder under a base folder, the
// way the network database is archived: names relative to the base with "/",
// a directory entry for each folder (empty ones included), hidden files too,
// deflate at the fastest level, Zip64 where the archive needs it, non-ASCII
// names as UTF-8 with the language-encoding flag, and names that are not
// UTF-8 as their raw bytes without it.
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

namespace forms {

struct TFolderZipResult {
  bool Ok = false;
  std::string Error;      // what went wrong, naming the file
  int Entries = 0;        // files and folders archived
};

// Called with the relative name of each file as it is added.
using TZipProgress = std::function<void(const std::string& name)>;

TFolderZipResult ZipFolder(const std::string& baseFolder, const std::string& zipFile,
                           const TZipProgress& progress = {});

}  // namespace forms
