#include "setupdesk/collect/CurrentValuesFile.h"

#include <filesystem>

#include "platform/Convert.h"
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

bool CreateCurrentValuesFile(const std::string& path) {
  std::error_code ec;
  if (path.empty()) return false;
  if (std::filesystem::exists(path, ec)) return true;
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const SCurrentValuesHeader header;
  const bool ok = std::fwrite(&header, sizeof header, 1, f) == 1;
  return std::fclose(f) == 0 && ok;
}

AppendResult AppendCurrentValuesRec(const std::string& path, const SCurrentValuesRec& rec) {
  std::error_code ec;
  if (path.empty() || !std::filesystem::is_regular_file(path, ec)) return AppendResult::kMissing;
  // "r+b" never creates a file; the record goes after whatever is there.
  std::FILE* f = std::fopen(path.c_str(), "r+b");
  if (!f) return AppendResult::kFailed;
  bool ok = std::fseek(f, 0, SEEK_END) == 0 && std::fwrite(&rec, sizeof rec, 1, f) == 1;
  ok = std::fclose(f) == 0 && ok;
  return ok ? AppendResult::kWritten : AppendResult::kFailed;
}

bool CurrentValuesReader::Open(const std::string& path) {
  Close();
  file_ = std::fopen(path.c_str(), "rb");
  if (!file_) return false;
  if (std::fseek(file_, sizeof(SCurrentValuesHeader), SEEK_SET) != 0) Close();
  return file_ != nullptr;
}

bool CurrentValuesReader::Next(SCurrentValuesRec& rec) {
  if (!file_) return false;
  SCurrentValuesRec next;
  if (std::fread(&next, sizeof next, 1, file_) != 1) {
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
