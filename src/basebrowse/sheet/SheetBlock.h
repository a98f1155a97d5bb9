#pragma once
// Bounded little-endian reads of a current-data block for the sheets, and
// the number formats they print: every read past the bytes handed over
// gives zeros.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "basebrowse/ArchiveValueTexts.h"
#include "basebrowse/ConfigValueTexts.h"
#include "basebrowse/sheet/CurrentDataSheet.h"
#include "platform/Cp1251.h"

namespace basebrowse::sheet {

class TBlock {
 public:
  TBlock(const uint8_t* data, size_t size) : data_(data), size_(data ? size : 0) {}
  uint8_t U8(size_t at) const { return at < size_ ? data_[at] : 0; }
  uint16_t U16(size_t at) const { return uint16_t(U8(at) | U8(at + 1) << 8); }
  uint32_t U32(size_t at) const { return uint32_t(U16(at)) | uint32_t(U16(at + 2)) << 16; }
  int32_t I32(size_t at) const { return int32_t(U32(at)); }
  float F32(size_t at) const {
    const uint32_t bits = U32(at);
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
  }
  double F64(size_t at) const {
    const uint64_t bits = uint64_t(U32(at)) | uint64_t(U32(at + 4)) << 32;
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
  }
  // A cp1251 text of at most `max` bytes, ended by its first zero byte.
  std::string Text(size_t at, size_t max) const {
    std::string raw;
    for (size_t i = 0; i < max && at + i < size_ && data_[at + i]; ++i) raw += char(data_[at + i]);
    return platform::FromCp1251(raw);
  }

 private:
  const uint8_t* data_;
  size_t size_;
};

// Fixed notation, 8 significant digits, `d` decimals.
inline std::string Fixed(double v, int d) { return FixedText(v, 8, d); }
inline std::string Milli(uint32_t v, int d) { return Fixed(v * 0.001, d); }
inline std::string Celsius(float kelvin, int d) { return Fixed(double(kelvin) - 273.15, d); }
inline std::string KPa(float mpa) { return Fixed(double(mpa) * 1000.0, 2); }
inline std::string Int(int64_t v) { return std::to_string(v); }

// Offsets of the per-module entries for module m.
struct TOffsets {
  explicit TOffsets(int m)
      : setup(400 + 24 * size_t(m)), limits(448 + 40 * size_t(m)), totals(554 + 130 * size_t(m)),
        state(814 + 76 * size_t(m)), kt(288 + 4 * size_t(m)) {}
  size_t setup, limits, totals, state, kt;
};

inline const std::string kSeparator = "        ----------------------------------------------";
inline const std::string kBlankLine = std::string(71, ' ');
inline const std::string kIndent = std::string(8, ' ');

// The parts every sheet writes alike: lines, steps and the block of one
// module (entries of module 0 for a number out of range, which the sheets
// check before reading any).
struct TSheetWriter {
  TSheetWriter(const uint8_t* data, size_t size, const TSheetModule& module)
      : b(data, size), m(module.ModuleNumber), o(module.ModuleNumber == 1 ? 1 : 0), info(module) {}
  void Line(const std::string& text) { out.push_back({TSheetStep::Line, text}); }
  void Emphasis() { out.push_back({TSheetStep::Emphasis, {}}); }
  void Shrink() { out.push_back({TSheetStep::Shrink, {}}); }
  bool ModuleInRange() const { return m == 0 || m == 1; }
  bool SensorAbsent() const { return b.U8(o.limits + 2) != 0; }
  uint16_t Mode() const { return b.U16(384); }
  std::string Value(size_t record, size_t word) const {
    return ConfigValueText(b.U8(record + 12), b.U32(record + word), info.Language);
  }
  // The three composition edits, E68 to E70.
  void CompositionEdits(const std::string& densityUnit) {
    Line("        Ro: " + DateTimeText(b.U32(1192)) + " = " + Value(1192, 4) + " ( " + Value(1192, 8) + " ) " + densityUnit);
    Line("        Xa: " + DateTimeText(b.U32(1208)) + " = " + Value(1208, 4) + " ( " + Value(1208, 8) + " ) %");
    Line("        Xy: " + DateTimeText(b.U32(1224)) + " = " + Value(1224, 4) + " ( " + Value(1224, 8) + " ) %");
  }
  // The operator's and the administrator's last edit, E72 and E73.
  void SettingEdit(const std::string& head, size_t record) {
    Line(head + DateTimeText(b.U32(record)) + ConfigCodeText(b.U8(record + 12), info.Language) + " = " +
         Value(record, 4) + " ( " + Value(record, 8) + " )");
  }
  // The deferred gas input, when one is pending: its date, the three
  // values and a separator.
  void DeferredInput(const std::string& date, const std::string& density, const std::string& xa,
                     const std::string& xy, const std::string& densityUnit) {
    const uint32_t deferred = b.U32(o.limits + 32);
    if (!deferred) return;
    Line(date + DateTimeText(deferred));
    Line(density + Fixed(b.F32(o.limits + 28), 5) + densityUnit);
    Line(xa + Fixed(b.F32(o.limits + 20), 4) + " %");
    Line(xy + Fixed(b.F32(o.limits + 24), 4) + " %");
    Line(kSeparator);
  }
  // KP and the sum of the three KT terms, then a separator.
  void Factors() {
    Line("        KP = " + Fixed(b.F32(o.kt + 72), 6));
    Line("        KT = " + Fixed(double(b.F32(o.kt)) + double(b.F32(o.kt + 24)) + double(b.F32(o.kt + 48)), 6));
    Line(kSeparator);
  }
  void Representatives(const std::string& supplier, const std::string& consumer) {
    Line(kIndent);
    Line(supplier + b.Text(220, 20));
    Line(kIndent);
    Line(kIndent);
    Line(consumer + b.Text(250, 20));
  }
  TBlock b;
  int m;
  TOffsets o;
  TSheetModule info;
  TSheet out;
};

}  // namespace basebrowse::sheet
