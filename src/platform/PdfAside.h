#pragma once
// A printer bound for a file writes it aside and puts it in place by rename
// when the job ends well, so a job that fails or is killed (a crash, a full
// disk) never leaves a truncated file under the chosen name nor destroys an
// earlier file of that name. A printer bound for a system printer is left
// as it is.
#include <functional>
#include <string>

class QPrinter;

namespace platform {

class TPdfAside {
 public:
  TPdfAside() = default;
  TPdfAside(const TPdfAside&) = delete;
  TPdfAside& operator=(const TPdfAside&) = delete;
  // An open temporary is removed and its printer's file name restored.
  ~TPdfAside();

  // Points a printer bound for a file at a new temporary beside the file
  // (the temporaries a killed job left there are removed first); a file
  // name that is a symbolic link is printed through to the link's file.
  // False, with the printer untouched and BeginFailure() saying why, when
  // the name is a folder, a device or a fifo (never replaced by a file) or
  // the temporary cannot be made.
  bool Begin(QPrinter& printer);
  // Why the last Begin failed, in the windows' language: the name is not a
  // plain file, or it cannot be opened.
  std::string BeginFailure() const;
  // After a job that ended well: puts the temporary in place of the file
  // and points the printer back at it. False when the temporary is not a
  // whole PDF (a write failed on the way) or cannot be put in place: the
  // temporary is removed and an earlier file stays as it was.
  bool Commit();
  // After a failed job: removes the temporary and points the printer back
  // at the file.
  void Discard();

  bool Active() const { return printer_ != nullptr; }
  // The file the job is for (while active).
  const std::string& Target() const { return target_; }

 private:
  void Restore();
  QPrinter* printer_ = nullptr;
  std::string target_;  // the name the printer was given
  std::string file_;    // the file put in place (a link's file)
  std::string tmp_;
  std::string beginTarget_;
  int beginError_ = 0;
  int fd_ = -1;
};

// Runs a painting onto a printer, as a print preview's paint request does:
// once for the preview's pages (nothing is written then) and once for the
// print itself. When the print goes to a file, the file is written aside and
// put in place if the painting ends well. False when a printed file could
// not be written whole or the painting threw: a box says so in the windows'
// language, and an earlier file of that name stays as it was.
bool PaintToPrinter(QPrinter& printer, const std::function<void(QPrinter*)>& paint);

}  // namespace platform
