#pragma once
// One registration of a device in a database, written whole or not at all.
// The folders it makes and the registry files it writes are remembered, so
// a registration that fails part way (a file refused by a full or failing
// disk, the device gone silent, a library that reports a failure) leaves
// nothing of itself: a new device leaves no folder, and a device registered
// again keeps its earlier files byte for byte.
//
// Each file is written aside and renamed in place. The earlier file it
// replaces stays reachable under a side name ("<file>.undo" and letters only
// a registration makes: platform::OwnName; a second link to it, which takes
// no room on a full disk) until the registration is kept; Undo renames it
// back. A registry file reached through a symbolic link is written through
// to the file the link leads to, so that file is the one kept and put back.
// A registration dropped without Keep is undone.
//
// While at work a registration holds a shared lock on each folder whose
// files it keeps. The first registration in a folder that finds no other
// there (an exclusive lock granted) removes the side names a killed or
// crashed registration left in it: no registration can put them back then.
#include <string>
#include <utility>
#include <vector>

namespace platform {
class TIniFile;
class TIniText;
}  // namespace platform

namespace registry {

class TWholeRegistration {
 public:
  TWholeRegistration() = default;
  ~TWholeRegistration();
  TWholeRegistration(const TWholeRegistration&) = delete;
  TWholeRegistration& operator=(const TWholeRegistration&) = delete;

  // Makes `folder` with every missing folder above it; Undo removes the
  // ones it made, with all that was put in them. False, with the system's
  // error number in *error, when it cannot.
  bool MakeFolder(const std::string& folder, int* error = nullptr);
  // Keeps the file `path` (for a link: the file it leads to) as it is now
  // (or that there is none) for Undo, before it is written the way every
  // registry file is. False, with the
  // system's error number in *error, when it cannot be kept: it must not be
  // written then.
  bool Remember(const std::string& path, int* error = nullptr);
  // Remember, then the ini file's own write of `text` (nothing when the file
  // holds it already). False, with the system's error number in *error, when
  // it could not: the file is then as it was.
  bool Write(platform::TIniFile& file, const platform::TIniText& text, int* error = nullptr);
  // Every file back as it was before the registration, every new file and
  // every folder it made gone.
  void Undo();
  // The registration stands: the earlier files' side names are removed.
  void Keep();

 private:
  struct TFile {
    std::string Path;
    bool Existed = false;
    // The earlier file: under its side name, or (where the folder takes no
    // second link) its bytes.
    std::string SideName;
    std::string Bytes;
  };
  // Takes the folder's shared lock (once), clearing a dead registration's
  // side names first when it is the only one there.
  void HoldFolder(const std::string& folder);
  void ReleaseFolders();

  std::vector<TFile> files_;          // in the order first written
  std::vector<std::string> folders_;  // made, outermost first
  std::vector<std::pair<std::string, int>> held_;  // folders locked, descriptors
};

}  // namespace registry
