#pragma once
// The exchange log: one time-stamped line per step, appended to a file held
// open without sharing (an exclusive lock) and shown in the main window's
// memo. A line is "#<date time># <prefix>  <message>" and a carriage return,
// in cp1251, written with one write so it is on disk at once.
//
// A file that cannot be opened or written does not silence the memo: the
// lines still reach it, and the file's fault is reported there once, and
// through OnFault (the status line) once, until a line is written again. A
// line the disk took only in part is cut off again, so the file never
// holds a torn line and the next one starts whole.
//
// An entry is one line: line breaks in a message (a path after a library's
// complaint, a box's text) become blanks, so the file keeps one entry per
// carriage return and the memo one per line.
#include <functional>
#include <string>

class QPlainTextEdit;

namespace pollkeeper {

class TVQ_Log {
 public:
  TVQ_Log();
  ~TVQ_Log();
  TVQ_Log(const TVQ_Log&) = delete;
  TVQ_Log& operator=(const TVQ_Log&) = delete;

  // Creates (empties) the file and opens it; false when that fails.
  bool NewLog(const std::string& path);
  // Opens an existing file to append; false when that fails.
  bool OpenLog(const std::string& path);
  // A line that names `Prefix`.
  void AddLine(const std::string& text);
  // A line that names `name` (empty: no element), whatever `Prefix` holds.
  void AddLineOf(const std::string& name, const std::string& text);
  bool IsOpen() const { return fd_ >= 0; }
  // The last open failed because another holder has the file locked (another
  // copy of the scheduler writes this log).
  bool HeldElsewhere() const { return heldElsewhere_; }
  // Why the last open failed (an errno; 0 after one that opened).
  int OpenError() const { return openError_; }

  bool AddInMemo = false;
  QPlainTextEdit* Memo = nullptr;
  // The element of the exchange that runs now: the lines that come
  // without a name of their own (a box a library shows during it) name it.
  // Empty between exchanges.
  std::string Prefix;
  // Told, once, that lines no longer reach the file, with why.
  std::function<void(const std::string&)> OnFault;

 private:
  bool Open(const std::string& path, int flags);
  void Close();
  void ToMemo(const std::string& line);
  // Writes the bytes whole or, when the disk takes only part of them, cuts
  // that part off again; the errno when they are not in the file.
  int WriteWhole(const std::string& bytes);

  int fd_ = -1;
  bool faultShown_ = false;
  // A torn line could not be cut off: the next line starts with its own
  // line end, so it stands whole.
  bool torn_ = false;
  bool heldElsewhere_ = false;
  int openError_ = 0;
};

}  // namespace pollkeeper
