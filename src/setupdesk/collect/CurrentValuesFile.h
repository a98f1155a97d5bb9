#pragma once
// The current-values file of the collection page: a 12-byte header and one
// 76-byte record per poll (little-endian), appended with its own open, write
// and close so the file is whole after every poll and can be viewed while
// the collection runs; and the text line the viewer lists a record with.
#include <cstdint>
#include <cstdio>
#include <string>

#include "link/k47/K47CorrectorBlocks.h"

namespace setupdesk {

#pragma pack(push, 1)
struct SCurrentValuesHeader {
  uint32_t Word0 = 0;
  uint32_t Word1 = 100;
  uint32_t Word2 = 5;
};

// One channel's values at one poll.
struct SCurrentValuesRec {
  uint32_t Time;   // corrector time, device seconds
  double Vw;       // working volume, m3
  double VwQmin;   // working volume plus the volume counted at Qmin, m3
  double Vc;       // volume at standard conditions, m3
  double Aw;       // working volume counted during alarms, m3
  double Ac;       // standard volume counted during alarms, m3
  float K;         // compressibility factor
  float Cf;        // correction factor
  float Pw;        // working pressure used in the conversion, MPa
  float Pn;        // measured pressure, MPa
  float Tw;        // working temperature used in the conversion, K
  float Tn;        // measured temperature, K
  float Qw;        // working flow, m3/h
  float Qc;        // standard flow, m3/h
};
#pragma pack(pop)
static_assert(sizeof(SCurrentValuesHeader) == 12);
static_assert(sizeof(SCurrentValuesRec) == 76);
static_assert(offsetof(SCurrentValuesRec, Vw) == 4);
static_assert(offsetof(SCurrentValuesRec, K) == 44);
static_assert(offsetof(SCurrentValuesRec, Qc) == 72);

// The record of channel 0 or 1 from the current-values block.
SCurrentValuesRec MakeCurrentValuesRec(const SCurrentRAM_K47& ram, int channel);

// Makes sure the file holds a whole header: creates it when there is none
// (the header written aside, flushed and renamed into place, so a kill
// leaves no file cut inside its header); a file whose header is short or
// not (0, 100, 5) is moved aside to DamagedCurrentValuesPath and started
// again; a good file is kept as it is. True when the file holds a whole
// header afterwards; otherwise `error` (when given) says why: an errno, or
// platform::kNotPlainFile for a name that is a folder, device or fifo.
bool CreateCurrentValuesFile(const std::string& path, int* error = nullptr);
// Where a damaged file goes: path + ".damaged", or + ".damaged2", ".damaged3"
// and so on when that name is taken.
std::string DamagedCurrentValuesPath(const std::string& path);

enum class AppendResult {
  kWritten,  // the record is at the file's end
  kMissing,  // there is no such file (nothing is created)
  kFailed,   // the file exists but does not take the record
};
// Appends the record whole right after the last whole record: a torn tail
// that a full disk or a power loss left is cut first, so every record stays
// at its place; a record that cannot be written whole is cut again. A file
// without a whole header takes nothing (kFailed). On kFailed `error` (when
// given) holds the errno, 0 for a file without a whole header.
AppendResult AppendCurrentValuesRec(const std::string& path, const SCurrentValuesRec& rec, int* error = nullptr);

// Reads the records of a file one at a time; a partial last record (or a
// file shorter than its header) ends the list, and TailCut says so.
class CurrentValuesReader {
 public:
  CurrentValuesReader() = default;
  ~CurrentValuesReader() { Close(); }
  CurrentValuesReader(const CurrentValuesReader&) = delete;
  CurrentValuesReader& operator=(const CurrentValuesReader&) = delete;

  // Opens the file and stands after the header; false when it cannot be
  // read (`error`, when given, then says why).
  bool Open(const std::string& path, int* error = nullptr);
  // The next whole record; false (and the file closed) at the end.
  bool Next(SCurrentValuesRec& rec);
  bool IsOpen() const { return file_ != nullptr; }
  void Close();
  // After the end: the file ended inside its header or inside a record,
  // whose bytes were not listed.
  bool TailCut() const { return tailCut_; }

 private:
  std::FILE* file_ = nullptr;
  bool tailCut_ = false;
};

// What the viewer's status line says when the file ended inside a record.
inline constexpr const char* kCurrentValuesTailCut = "Конец файла обрезан: неполная запись не показана";

// The viewer's line of record number `counter` (numbered from 1).
std::string CurrentValuesLine(const SCurrentValuesRec& rec, uint32_t counter);

}  // namespace setupdesk
