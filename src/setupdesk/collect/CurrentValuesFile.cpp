#include "setupdesk/collect/CurrentValuesFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/Convert.h"
#include "platform/FileAside.h"
#include "platform/IniText.h"
#include "setupdesk/exchange/DeviceTime.h"

namespace setupdesk {

SCurrentValuesRec MakeCurrentValuesRec(const SCurrentRAM_K47& ram, int channel) {
  const SModuleTotals_K47& totals = ram.Totals[channel & 1];
  const SModuleState_K47& state = ram.State[channel & 1];
  SCurrentValuesRec rec{};
  rec.Time = ram.Clock;
  rec.Vw = totals.VolumeWorking;
  rec.VwQmin = totals.VolumeTotal;
  rec.Vc = totals.VolumeStandard;
  rec.Aw = totals.VolumeWorkingAlarm;
  rec.Ac = totals.VolumeStandardAlarm;
  rec.K = state.K;
  rec.Cf = state.Cf;
  rec.Pw = state.Pw;
  rec.Pn = state.Pn;
  rec.Tw = state.Tw;
  rec.Tn = state.Tn;
  rec.Qw = static_cast<float>(totals.WorkingFlow * 0.001);
  rec.Qc = static_cast<float>(totals.WorkingFlow * 0.001 * state.Cf);
  return rec;
}

namespace {

// The header every collection writes; a file that starts otherwise is no
// collection, or one cut or overwritten. A file that cannot be read is
// neither: `readError` says why, and the file is left as it is.
bool HeaderIsWhole(const std::string& path, int* readError) {
  *readError = 0;
  const int fd = platform::OpenToRead(path, readError);
  if (fd < 0) return false;
  SCurrentValuesHeader read;
  size_t got = 0;
  while (got < sizeof read) {
    const ssize_t n = ::read(fd, reinterpret_cast<char*>(&read) + got, sizeof read - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) *readError = errno ? errno : EIO;
    if (n <= 0) break;
    got += size_t(n);
  }
  ::close(fd);
  const SCurrentValuesHeader expected;
  return got == sizeof read && std::memcmp(&read, &expected, sizeof read) == 0;
}

bool PwriteWhole(int fd, const void* data, size_t size, off_t at) {
  const auto* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = ::pwrite(fd, p, size, at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    at += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

std::string DamagedCurrentValuesPath(const std::string& path) {
  std::error_code ec;
  std::string aside = path + ".damaged";
  for (int n = 2; std::filesystem::exists(std::filesystem::symlink_status(aside, ec)); ++n)
    aside = path + ".damaged" + std::to_string(n);
  return aside;
}

bool CreateCurrentValuesFile(const std::string& path, int* error) {
  int failed = 0;
  int* why = error ? error : &failed;
  *why = ENOENT;
  std::error_code ec;
  if (path.empty()) return false;
  const auto status = std::filesystem::symlink_status(path, ec);
  if (std::filesystem::exists(status)) {
    if (!std::filesystem::is_regular_file(status)) {
      *why = platform::kNotPlainFile;
      return false;
    }
    int readError = 0;
    if (HeaderIsWhole(path, &readError)) {
      *why = 0;
      return true;
    }
    if (readError != 0) {
      *why = readError;
      return false;
    }
    // Cut inside its header (a kill right after creation) or not a
    // collection at all: kept aside for whoever wants it, and started again.
    // An empty file holds nothing worth keeping.
    if (std::filesystem::file_size(path, ec) == 0 && !ec) {
      std::filesystem::remove(path, ec);
    } else if (std::rename(path.c_str(), DamagedCurrentValuesPath(path).c_str()) != 0) {
      *why = errno;
      return false;
    }
  }
  const SCurrentValuesHeader header;
  *why = 0;
  return platform::WriteFileAside(path, std::string(reinterpret_cast<const char*>(&header), sizeof header), why);
}

AppendResult AppendCurrentValuesRec(const std::string& path, const SCurrentValuesRec& rec, int* error) {
  int failed = 0;
  int* why = error ? error : &failed;
  *why = 0;
  std::error_code ec;
  if (path.empty() || !std::filesystem::is_regular_file(path, ec)) return AppendResult::kMissing;
  // Never creates a file.
  const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) {
    *why = errno;
    return AppendResult::kFailed;
  }
  struct stat st {};
  bool ok = ::fstat(fd, &st) == 0 && st.st_size >= static_cast<off_t>(sizeof(SCurrentValuesHeader));
  if (ok) {
    // The place after the last whole record; whatever lies beyond is a torn
    // record, cut before the new one goes in.
    const off_t header = sizeof(SCurrentValuesHeader);
    const off_t record = sizeof(SCurrentValuesRec);
    const off_t at = header + (st.st_size - header) / record * record;
    ok = (at == st.st_size || ::ftruncate(fd, at) == 0) && PwriteWhole(fd, &rec, sizeof rec, at);
    if (!ok) *why = errno;
    // A record the disk did not take whole leaves no torn tail behind.
    if (!ok) (void)::ftruncate(fd, at);
  }
  if (::close(fd) != 0 && ok) {
    *why = errno;
    ok = false;
  }
  return ok ? AppendResult::kWritten : AppendResult::kFailed;
}

bool CurrentValuesReader::Open(const std::string& path, int* error) {
  Close();
  tailCut_ = false;
  int failed = 0;
  int* why = error ? error : &failed;
  const int fd = platform::OpenToRead(path, why);
  if (fd >= 0) file_ = ::fdopen(fd, "rb");
  if (!file_) {
    if (fd >= 0) {
      *why = errno ? errno : EIO;
      ::close(fd);
    }
    return false;
  }
  *why = 0;
  // The header is skipped unread; a file cut inside it lists nothing.
  SCurrentValuesHeader header;
  if (std::fread(&header, 1, sizeof header, file_) != sizeof header) tailCut_ = true;
  return true;
}

bool CurrentValuesReader::Next(SCurrentValuesRec& rec) {
  if (!file_) return false;
  SCurrentValuesRec next;
  const size_t got = tailCut_ ? 0 : std::fread(&next, 1, sizeof next, file_);
  if (got != sizeof next) {
    if (got > 0) tailCut_ = true;
    Close();
    return false;
  }
  rec = next;
  return true;
}

void CurrentValuesReader::Close() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
}

std::string CurrentValuesLine(const SCurrentValuesRec& r, uint32_t counter) {
  auto fixed = [](double v, int precision, int digits) { return platform::FloatToStrFixed(v, precision, digits); };
  return "      " + TimeNormal_adv(r.Time) + ";[" + std::to_string(counter) + "]" +
         ";Vw= " + fixed(r.Vw, 10, 1) + ";Vw+V(Qmin)= " + fixed(r.VwQmin, 10, 1) + ";Vc= " + fixed(r.Vc, 10, 1) +
         ";Aw= " + fixed(r.Aw, 10, 1) + ";Ac= " + fixed(r.Ac, 10, 1) + ";Qw= " + fixed(r.Qw, 8, 3) +
         ";Qc= " + fixed(r.Qc, 8, 3) + ";Pn= " + fixed(r.Pn, 8, 5) + " МПа" + ";Tn= " + fixed(r.Tn, 8, 3) + " К " +
         ";Pw= " + fixed(r.Pw, 8, 5) + " МПа" + ";Tw= " + fixed(r.Tw, 8, 3) + " К" + ";Cf= " + fixed(r.Cf, 8, 6) +
         ";K= " + fixed(r.K, 8, 6);
}

}  // namespace setupdesk
