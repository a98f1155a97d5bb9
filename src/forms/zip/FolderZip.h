#pragma once
// Writes one zip archive of every file and folder under a base folder, the
// way the network database is archived: names relative to the base with "/",
// a directory entry for each folder (empty ones included), hidden files too,
// deflate at the fastest level, Zip64 where the archive needs it, every name
// as UTF-8 with the language-encoding flag (StoredName).
//
// The walk never follows a symbolic link and leaves out links, FIFOs,
// sockets and devices, so nothing from outside the folder gets in and
// nothing can hang it; a file or folder it cannot read is left out too, and
// each of them is named in a note while the rest is archived. The archive
// being written is never archived into itself, and when the zip folder lies
// inside the base folder its archives (".zip") and partial files stay out
// too. The archive goes to a temporary file beside the target that replaces
// the target only when it is whole and on the disk, so a failure leaves the
// previous archive as it was; partial files that killed runs left in the
// zip folder are removed at the start.
#include <atomic>
#include <functional>
#include <string>
#include <vector>

namespace forms {

// What a name on disk is stored as: each part of the path that is UTF-8
// as it is, any other read as code page 1251 (the system's own, as files
// copied from a Windows machine have it); a backslash, which an unzip on
// Windows takes for a separator (a name "..\..\x" would be written outside
// its folder), becomes "_". A name that still holds a control character
// cannot be stored. A name that needs no change always keeps it in the
// archive; a converted name that meets another name of its folder is
// stored with " (converted)" (then " (converted 2)", ...) before its
// extension, and a note says which file went where.
struct TStoredName {
  std::string Name;
  bool Cp1251 = false;     // some part was read as cp1251
  bool Backslash = false;  // backslashes were replaced
  bool Storable = true;
};
TStoredName StoredName(const std::string& relative);

// A file or folder the archive holds under another name, holds though
// Windows cannot unpack it, or leaves out (a folder with everything in it);
// the rest of the archive is written.
struct TZipNote {
  enum TKind {
    Backslash,    // stored with "_" for each "\"
    Cp1251,       // not UTF-8 (cp1251, an overlong or broken form): read as cp1251
    Renamed,      // its converted name was another file's: stored under Stored, Other the name it met
    WindowsName,  // stored as it is, but Windows cannot unpack the name
    NotStorable,  // left out: a control character
    Link,         // left out: a symbolic link
    Special,      // left out: a fifo, a socket or a device
    Unreadable,   // left out: it cannot be read (Other says why)
  };
  TKind Kind;
  std::string Path;    // on disk
  std::string Stored;  // the name it is or would be stored under
  bool Folder = false;
  std::string Other;
};

struct TFolderZipResult {
  bool Ok = false;
  bool Cancelled = false;  // stopped on request: the earlier archive stays
  std::string Error;       // what went wrong, naming the file
  int ErrorCode = 0;       // for the archive itself: an errno or platform::kNotPlainFile
  int Entries = 0;         // files and folders archived
  int LeftOut = 0;         // files and folders left out (with a note each)
  std::vector<TZipNote> Notes;
};

// Called with the relative name of each file as it is added.
using TZipProgress = std::function<void(const std::string& name)>;

// The archive is written aside ("<archive>.part") and put in place by
// rename once it is whole and on the disk; a target that is a symbolic link
// is written through, one that is a folder, a device or a fifo is refused.
// `stop`, when given, is polled at each file: once true the run ends as
// Cancelled, the part file removed and the earlier archive kept. May run on
// any thread (progress is called on that thread).
TFolderZipResult ZipFolder(const std::string& baseFolder, const std::string& zipFile,
                           const TZipProgress& progress = {}, const std::atomic<bool>* stop = nullptr);

}  // namespace forms
