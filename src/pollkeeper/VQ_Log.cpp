/*
 * Stamps each entry, flattens it to one line, appends it to a locked file and passes it on to the
 * memo. Open sets fd_ last, so a descriptor of 0 or more means the file is open and locked.
 * AddLine and AddLineOf share one path, where the errno from WriteWhole decides whether a fault is
 * reported too. The memo is a widget touched directly, so lines must be added on the GUI thread.
 */
#include "pollkeeper/VQ_Log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QPlainTextEdit>
#include <cerrno>
#include <cstring>

#include "platform/Cp1251.h"
#include "platform/FileErrorReason.h"
#include "platform/FileLock.h"
#include "platform/FormatSettings.h"
#include "platform/WallClock.h"
#include "pollkeeper/PollTexts.h"

namespace pollkeeper {

namespace {
// CR LF, a lone CR or a lone LF: one blank each.
std::string OnOneLine(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // The CR of a pair is dropped and its LF becomes the blank: "a\r\nb" gives "a b", not two
    // blanks.
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out += (c == '\r' || c == '\n') ? ' ' : c;
  }
  return out;
}
}  // namespace

TVQ_Log::TVQ_Log() = default;
TVQ_Log::~TVQ_Log() { Close(); }

void TVQ_Log::Close() {
  if (fd_ < 0) return;
  platform::UnlockFile(fd_);
  ::close(fd_);
  fd_ = -1;
}

bool TVQ_Log::Open(const std::string& path, int flags) {
  Close();
  heldElsewhere_ = false;
  openError_ = 0;
  const int fd = ::open(path.c_str(), (flags & ~O_TRUNC) | O_CLOEXEC, 0644);
  if (fd < 0) {
    openError_ = errno;
    return false;
  }
  // Held without sharing: a second scheduler cannot write into the same log.
  if (!platform::TryLockFile(fd, platform::TLockKind::Exclusive)) {
    // errno is read before the close below, which could overwrite it.
    openError_ = errno;
    heldElsewhere_ = errno == EWOULDBLOCK;
    ::close(fd);
    return false;
  }
  if (flags & O_TRUNC) {
    if (::ftruncate(fd, 0) != 0) {
      openError_ = errno;
      platform::UnlockFile(fd);
      ::close(fd);
      return false;
    }
  }
  fd_ = fd;
  faultShown_ = false;
  return true;
}

// Truncation waits for the lock: a file held by another program is not emptied.
bool TVQ_Log::NewLog(const std::string& path) { return Open(path, O_WRONLY | O_CREAT | O_APPEND | O_TRUNC); }

bool TVQ_Log::OpenLog(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) {
    openError_ = errno;
    return false;
  }
  return Open(path, O_RDWR | O_APPEND);
}

void TVQ_Log::ToMemo(const std::string& line) {
  if (AddInMemo && Memo) Memo->appendPlainText(QString::fromStdString(line));
}

int TVQ_Log::WriteWhole(const std::string& bytes) {
  const std::string out = torn_ ? "\r" + bytes : bytes;
  const off_t end = ::lseek(fd_, 0, SEEK_END);
  const ssize_t n = ::write(fd_, out.data(), out.size());
  if (n == static_cast<ssize_t>(out.size())) {
    torn_ = false;
    return 0;
  }
  // A short write is the disk filling up under the line.
  const int error = n < 0 ? errno : ENOSPC;
  // If a 100-byte file takes 15 bytes of a 40-byte line, it is cut back to 100. An earlier torn
  // piece lies within those 100 bytes and its closing CR was cut off too, so torn_ stays set even
  // when this cut succeeds.
  if (n > 0) torn_ = end < 0 || ::ftruncate(fd_, end) != 0 || torn_;
  return error;
}

void TVQ_Log::AddLine(const std::string& text) { AddLineOf(Prefix, text); }

void TVQ_Log::AddLineOf(const std::string& name, const std::string& text) {
  const std::string line =
      "#" + platform::DateTimeToStr(platform::Now()) + "# " + OnOneLine(name) + "  " + OnOneLine(text);
  if (fd_ >= 0) {
    const int error = WriteWhole(platform::ToCp1251(line) + "\r");
    if (error == 0) {
      faultShown_ = false;  // a later fault is said again
    } else if (!faultShown_) {
      faultShown_ = true;
      ToMemo(line);
      const std::string said = std::string(texts::kLogWriteFailed) + platform::FileErrorReason(error, texts::kLanguage);
      ToMemo(said);
      if (OnFault) OnFault(said);
      // The line has already gone to the memo, ahead of the fault; going on would show it twice.
      return;
    }
  }
  ToMemo(line);
}

}  // namespace pollkeeper
