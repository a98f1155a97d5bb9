#pragma once
// The exchange log: one time-stamped line per step, appended to a file held
// open without sharing (an exclusive lock) and shown in the main window's
// memo. A line is "#<date time># <prefix>  <message>" and a carriage return,
// in cp1251, written with one write so it is on disk at once.
//
// A file that cannot be opened or written does not silence the memo: the
// lines still reach it, and the file's fault is reported there once.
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
  void AddLine(const std::string& text);
  bool IsOpen() const { return fd_ >= 0; }

  bool AddInMemo = false;
  QPlainTextEdit* Memo = nullptr;
  std::string Prefix;

 private:
  bool Open(const std::string& path, int flags);
  void Close();
  void ToMemo(const std::string& line);

  int fd_ = -1;
  bool faultShown_ = false;
};

}  // namespace pollkeeper
