/*
 * Builds simulated K47 V4 archives from a seed and writes them out through MemoryWriter callbacks.
 * MakePlausibleArchive fills the logs, settings and live values; PackRings chooses ring addresses,
 * PointerBlock describes them, and the two LayOut functions for a corrector or a module image
 * write that block, the fixed areas and the rings. The pointer block and the rings must come from
 * the same places value, or a reader would follow addresses that hold no records. After and
 * ExpectedCurrentData derive the expected reads from the same archive, so a test compares against
 * one source.
 */
#include "sim/K47v4Archive.h"

#include <QDate>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "link/protocol/ModuleInfoRAM.h"

namespace sim {

namespace {

// These are module 0's addresses. LayOutCorrector adds 280 bytes per module for alarm dates and
// 332 for the composition, which puts module 1 at 10048 and 3848.
constexpr uint32_t kAlarmDatesFlash = 9768;
constexpr uint32_t kCompositionFlash = 3516;
constexpr uint16_t kConfigurationRam = 584;

// Copying bytes lets a value sit at an unaligned offset, such as a double at 12. T decides how
// many bytes are written, so callers name it; offset + sizeof(T) must stay inside the area.
template <class T, size_t N>
void Put(std::array<uint8_t, N>& area, size_t offset, T value) {
  std::memcpy(area.data() + offset, &value, sizeof(T));
}
template <class T>
void Put(uint8_t* area, size_t offset, T value) {
  std::memcpy(area + offset, &value, sizeof(T));
}

// A small deterministic generator, so a seed always gives the same archive.
struct Random {
  uint32_t state;
  uint32_t Next() {
    // The product wraps modulo 2^32 by unsigned arithmetic. The low eight bits of such a generator
    // repeat quickly, so they are dropped, leaving a 24-bit result.
    state = state * 1664525u + 1013904223u;
    return state >> 8;
  }
  // Takes one draw and returns lo up to just below hi in steps of a ten-thousandth of the range: a
  // remainder of 5000 between 0.9 and 1.1 gives 1.0.
  double Uniform(double lo, double hi) { return lo + (hi - lo) * (Next() % 10000) / 10000.0; }
};

// Rounds to the nearest integer and turns negatives into 0. A value beyond 32 bits keeps its low
// 32 bits.
uint32_t Mul(double v) { return v <= 0 ? 0 : uint32_t(std::llround(v)); }

}  // namespace

// Narrows the start number step by step. With 96 records written from number 0, size 40, last 10
// and capacity 24, the start moves from 10 to 56 (what the ring still holds) and then to 72, so
// records 72 to 95 are returned.
template <class Record>
std::vector<Record> K47v4Log<Record>::After(uint32_t last, uint32_t capacity) const {
  if (size == 0) return {};
  const uint32_t counter = Counter();
  // A last number beyond the counter is pulled back to it, which gives an empty result; otherwise
  // the unsigned subtractions below would wrap to huge counts.
  uint32_t from = std::min(last, counter);
  if (counter - from > size) from = counter - size;
  if (counter - from > capacity) from = counter - capacity;
  // The vector starts at number first, so the index is the record number minus first, and a
  // smaller start would point before the vector.
  from = std::max(from, first);
  return std::vector<Record>(records.begin() + (from - first), records.end());
}

// Record n goes to slot n % size. With 96 records in 40 slots, records 56 to 95 are written: 56
// lands in slot 16, 80 in slot 0 and 95 in slot 15.
template <class Record>
void LayOutRing(const K47v4Log<Record>& log, uint32_t address, const MemoryWriter& flash) {
  if (log.size == 0) return;
  const uint32_t counter = log.Counter();
  // The comparison keeps a partly filled ring from wrapping below zero in the unsigned
  // subtraction.
  const uint32_t from = std::max(log.first, counter > log.size ? counter - log.size : 0u);
  for (uint32_t n = from; n < counter; ++n)
    flash(address + (n % log.size) * uint32_t(sizeof(Record)), &log.records[n - log.first],
          sizeof(Record));
}

// The template bodies live here while the header just declares them, so a new record type needs
// its own instantiation lines or users of it will not link.
template struct K47v4Log<STEMPHoureInFlash_K47v4xx>;
template struct K47v4Log<STEMPDayInFlash_K47v4xx>;
template struct K47v4Log<STEMPDayERRORSInFlash_K47v4xx>;
template struct K47v4Log<SFormatError_K47v4xx>;
template struct K47v4Log<SFormatEdit_K47v4xx>;
template void LayOutRing(const K47v4Log<STEMPHoureInFlash_K47v4xx>&, uint32_t, const MemoryWriter&);
template void LayOutRing(const K47v4Log<STEMPDayInFlash_K47v4xx>&, uint32_t, const MemoryWriter&);
template void LayOutRing(const K47v4Log<STEMPDayERRORSInFlash_K47v4xx>&, uint32_t, const MemoryWriter&);
template void LayOutRing(const K47v4Log<SFormatError_K47v4xx>&, uint32_t, const MemoryWriter&);
template void LayOutRing(const K47v4Log<SFormatEdit_K47v4xx>&, uint32_t, const MemoryWriter&);

// m must be 0 or 1. Texts, serial, edits and alarm dates come from that module, while the two RAM
// areas are the same for both; fields not assigned here stay zero.
SCurrentData K47v4Archive::ExpectedCurrentData(int m) const {
  SCurrentData cd{};
  const SDeviceInfo_K47v4xx& d = deviceInfo[size_t(m)];
  std::memcpy(cd.NameFirm, d.NameFirm, sizeof cd.NameFirm);
  std::memcpy(cd.AddressFirm, d.AddressFirm, sizeof cd.AddressFirm);
  std::memcpy(cd.NameFlowMeter, d.NameFlowMeter, sizeof cd.NameFlowMeter);
  std::memcpy(cd.NameSupplier, d.NameSupplier, sizeof cd.NameSupplier);
  std::memcpy(cd.NameConsumer, d.NameConsumer, sizeof cd.NameConsumer);
  cd.SerialSensorPressure = d.SerialSensorPressure;
  cd.DN = d.DN;
  std::memcpy(cd.RamData, &info1, sizeof info1);
  std::memcpy(cd.Configuration, configuration.data(), configuration.size());
  cd.EditDensity = d.EditDensity;
  cd.EditXa = d.EditXa;
  cd.EditXy = d.EditXy;
  cd.EditOperator = d.EditOperator;
  cd.EditAdmin = d.EditAdmin;
  std::memcpy(cd.AlarmDates, alarmDates[size_t(m)].data(), sizeof cd.AlarmDates);
  return cd;
}

K47v4RingPlaces PackRings(const K47v4Archive& a, uint32_t start) {
  K47v4RingPlaces p{};
  uint32_t at = start;
  // Returns the current address, then advances past the ring and rounds up to 16: a ring ending at
  // 0x10023 puts the next at 0x10030. The order of the calls below therefore decides each address.
  auto place = [&at](uint32_t size, uint32_t recordSize) {
    const uint32_t here = at;
    at += size * recordSize;
    at = (at + 15) & ~15u;
    return here;
  };
  p.hour = place(a.hours.size, sizeof(STEMPHoureInFlash_K47v4xx));
  p.day = place(a.days.size, sizeof(STEMPDayInFlash_K47v4xx));
  p.month = place(a.months.size, sizeof(STEMPDayInFlash_K47v4xx));
  p.dayErr = place(a.dayErrors.size, sizeof(STEMPDayERRORSInFlash_K47v4xx));
  // Both modules' rings take module 0's size, because the pointer block has a single size field
  // for alarms and one for edits.
  for (int m = 0; m < 2; ++m) p.error[m] = place(a.alarms[0].size, sizeof(SFormatError_K47v4xx));
  for (int m = 0; m < 2; ++m) p.edit[m] = place(a.edits[0].size, sizeof(SFormatEdit_K47v4xx));
  return p;
}

// Counts are the numbers of records ever written, not slots in use, so they can exceed the sizes.
// Addresses are stored as given, with no base added.
SLOGinFlash_K47v4xx PointerBlock(const K47v4Archive& a, const K47v4RingPlaces& p) {
  SLOGinFlash_K47v4xx b{};
  b.Word0 = a.word0;
  b.CountDay = a.days.Counter();
  b.CountMonth = a.months.Counter();
  b.CountHour = a.hours.Counter();
  // This override changes just the number shown; the ring itself is still laid out by its own
  // counter.
  b.CountDayErr = a.shownDayErrCounter.value_or(a.dayErrors.Counter());
  b.AddrDay = p.day;
  b.AddrMonth = p.month;
  b.AddrHour = p.hour;
  b.AddrDayErr = p.dayErr;
  for (int m = 0; m < 2; ++m) {
    b.CountEdit[m] = a.edits[m].Counter();
    b.CountError[m] = a.alarms[m].Counter();
    b.AddrEdit[m] = p.edit[m];
    b.AddrError[m] = p.error[m];
  }
  b.SizeDay = a.days.size;
  b.SizeMonth = a.months.size;
  b.SizeHour = a.hours.size;
  b.SizeDayErr = a.dayErrors.size;
  b.SizeEdit = a.edits[0].size;
  b.SizeError = a.alarms[0].size;
  return b;
}

namespace {

// base is added to each ring place: 0 for a corrector, the image start for an adapter.
void LayOutRings(const K47v4Archive& a, const K47v4RingPlaces& p, uint32_t base,
                 const MemoryWriter& flash) {
  LayOutRing(a.hours, base + p.hour, flash);
  LayOutRing(a.days, base + p.day, flash);
  LayOutRing(a.months, base + p.month, flash);
  LayOutRing(a.dayErrors, base + p.dayErr, flash);
  for (int m = 0; m < 2; ++m) {
    // The logs are copied because the archive is const and module 1's size has to be replaced by
    // the shared one; slot numbers depend on that size.
    K47v4Log<SFormatError_K47v4xx> alarms = a.alarms[m];
    alarms.size = a.alarms[0].size;  // the block has one size for both rings
    LayOutRing(alarms, base + p.error[m], flash);
    K47v4Log<SFormatEdit_K47v4xx> edits = a.edits[m];
    edits.size = a.edits[0].size;
    LayOutRing(edits, base + p.edit[m], flash);
  }
}

}  // namespace

// p must lie clear of the fixed areas written here, since the rings are written last and would
// overwrite them.
void LayOutCorrector(const K47v4Archive& a, const K47v4RingPlaces& p, const MemoryWriter& ram,
                     const MemoryWriter& flash) {
  ram(k47v4::kInfo1RamAddress, &a.info1, sizeof a.info1);
  ram(kConfigurationRam, a.configuration.data(), a.configuration.size());
  const SLOGinFlash_K47v4xx block = PointerBlock(a, p);
  flash(k47v4::kLogPointerFlashAddress, &block, sizeof block);
  for (int m = 0; m < 2; ++m) {
    flash(k47v4::DeviceInfoAddress(m), &a.deviceInfo[size_t(m)], sizeof(SDeviceInfo_K47v4xx));
    // The byte counts cover the whole arrays: ten 4-byte dates make 40, and eighteen 4-byte
    // fractions make 72 on the next line.
    flash(kAlarmDatesFlash + 280u * uint32_t(m), a.alarmDates[size_t(m)].data(), 40);
    flash(kCompositionFlash + 332u * uint32_t(m), a.composition[size_t(m)].data(), 72);
  }
  LayOutRings(a, p, 0, flash);
}

// The image holds two pointer blocks with equal counters and sizes but separately packed ring
// addresses. Unlike LayOutCorrector, this writes no gas composition.
void LayOutModuleImage(const K47v4Archive& a, const K47v4RingPlaces& p, uint32_t pFlash,
                       const MemoryWriter& flash) {
  namespace img = k47v4::image;
  const SLOGinFlash_K47v4xx own = PointerBlock(a, p);  // ring places relative to pFlash
  flash(pFlash + img::AdapterPointers, &own, sizeof own);
  // The corrector's own block, as the adapter copied it: the corrector's
  // ring addresses, which mean nothing in the adapter's flash.
  K47v4RingPlaces corrector = PackRings(a, 0x10000);
  const SLOGinFlash_K47v4xx copied = PointerBlock(a, corrector);
  flash(pFlash + img::CorrectorPointers, &copied, sizeof copied);
  flash(pFlash + img::Configuration, a.configuration.data(), a.configuration.size());
  flash(pFlash + img::Info1, &a.info1, sizeof a.info1);
  for (int m = 0; m < 2; ++m) {
    flash(pFlash + img::DeviceInfoAt(m), &a.deviceInfo[size_t(m)], sizeof(SDeviceInfo_K47v4xx));
    flash(pFlash + img::AlarmDatesAt(m), a.alarmDates[size_t(m)].data(), 40);
  }
  LayOutRings(a, p, pFlash, flash);
}

// The start time is 23:06 into its day, so the 96 hourly records begin at a midnight and pass four
// contract hours. Sizes are lowered after the records exist; the logs keep every record, and size
// matters when they are laid out or read.
K47v4Archive SmallWrappedArchive(uint32_t seed) {
  K47v4Archive a = MakePlausibleArchive(850000000u, 4, seed);
  a.hours.size = 40;     // 96 hours written
  a.days.size = 4;       // 4 days written (the day still running has none)
  a.dayErrors.size = 3;
  for (int m = 0; m < 2; ++m) {
    a.alarms[m].size = 4;  // module 1 wrote 5 alarms
    a.edits[m].size = 8;
  }
  return a;
}

// Hours are generated oldest first, days close inside that loop, and months, alarms and live
// values are derived from what it leaves. Every draw moves the shared generator on, so adding,
// removing or reordering one changes all later numbers for a given seed.
K47v4Archive MakePlausibleArchive(uint32_t now, int days, uint32_t seed) {
  K47v4Archive a;
  Random rnd{seed * 2654435761u + 7};
  a.word0 = 0x00040001u;
  a.hours.size = 1440;
  a.days.size = 400;
  a.months.size = 36;
  a.dayErrors.size = 400;
  for (int m = 0; m < 2; ++m) {
    a.alarms[m].size = 500;
    a.edits[m].size = 200;
  }

  const uint32_t hourNow = now - now % 3600;
  const uint32_t dayNow = now - now % 86400;
  const int hours = days * 24;
  // Running totals per module, in 0.001 m3.
  double vk[2] = {1.2e6 + rnd.Uniform(0, 1e5), 4.5e5 + rnd.Uniform(0, 1e5)};
  double vc[2] = {vk[0] * 4.3, vk[1] * 4.1};
  double aw[2] = {0, 0}, ac[2] = {0, 0};
  const double baseFlow[2] = {rnd.Uniform(8, 14), rnd.Uniform(3, 6)};  // m3/h
  STEMPDayInFlash_K47v4xx day{};
  STEMPDayERRORSInFlash_K47v4xx dayErr{};
  bool dayDrawn = false;
  // Counts down to 0 so that the last record is stamped hourNow; with four days the first is 95
  // hours earlier.
  for (int h = hours - 1; h >= 0; --h) {
    const uint32_t date = hourNow - uint32_t(h) * 3600;
    STEMPHoureInFlash_K47v4xx rec{};
    rec.Date = date;
    const int hourOfDay = int(date / 3600 % 24);
    for (int m = 0; m < 2; ++m) {
      // A daily wave: the factor is 0.5 at midnight, 1.0 at 06:00 and 1.5 at noon, then varied by
      // up to a tenth.
      const double flow = baseFlow[m] * (1.0 + 0.5 * std::sin((hourOfDay - 6) * M_PI / 12.0)) *
                          rnd.Uniform(0.9, 1.1);
      const double pressure = rnd.Uniform(0.34, 0.36);  // MPa
      const double celsius = 8.0 + 4.0 * std::sin((hourOfDay - 9) * M_PI / 12.0) + rnd.Uniform(-0.3, 0.3);
      // Gauge pressure becomes absolute by adding 0.101325 MPa and is then scaled to 293.15 K. At
      // 0.35 MPa and 8 degrees the factor is about 4.65.
      const double k = (pressure + 0.101325) / 0.101325 * 293.15 / (273.15 + celsius) / 0.998;
      vk[m] += flow * 1000.0;
      vc[m] += flow * k * 1000.0;
      // Counted back from the end, hours 5, 42 and 79 match in a four-day archive. The alarm
      // totals accumulate over the whole run, and module 1's stay zero.
      if (h % 37 == 5 && m == 0) {  // now and then a pressure alarm hour
        aw[m] += flow * 1000.0;
        ac[m] += flow * k * 1000.0;
      }
      SHourModule_K47v4xx& part = rec.Module[m];
      part.Vk_Global = Mul(vk[m]);
      part.Vw_Global = Mul(vk[m]);
      part.Vc_Global = Mul(vc[m]);
      part.Aw_Period = Mul(aw[m]);
      part.Ac_Period = Mul(ac[m]);
      part.PT = k47v4::PackPT(pressure, celsius);
      part.K = float(k);
      // The CRC is a drawn number, not computed from the record, and its draw is part of the
      // seeded sequence.
      part.CRC = uint16_t(rnd.Next());
    }
    a.hours.records.push_back(rec);
    // A day's counts of alarm time and edits are drawn at midnight, in the
    // order they always were (so the hours that follow keep their numbers);
    // the day closes at the contract hour its settings name, stamped with
    // that hour and holding that hour's totals. A day begun before the
    // archive has no record, nor has the day still running.
    if (date % 86400 == 0) {
      for (int m = 0; m < 2; ++m) {
        SDayModule_K47v4xx& part = day.Module[m];
        // Module 1 skips this draw, so the two modules use different numbers of draws per day.
        part.Perror = m == 0 ? rnd.Next() % 3 : 0;
        part.Terror = 0;
        part.Qerror = rnd.Next() % 2;
        part.Qmin = rnd.Next() % 120;
        part.Operator = uint8_t(rnd.Next() % 2);
        part.Admin = 0;
        part.CRC = uint16_t(rnd.Next());
        SDayErrorModule_K47v4xx& err = dayErr.Module[m];
        err = SDayErrorModule_K47v4xx{};
        err.VolPmax = m == 0 ? rnd.Next() % 500 : 0;
        err.VolQmax = rnd.Next() % 50;
        // A duration of 600 to 3599 is drawn when there is a volume; otherwise the time is 0 and
        // no draw is made.
        k47v4::SetUint24(err.TimePmax, err.VolPmax ? 600 + rnd.Next() % 3000 : 0);
        k47v4::SetUint24(err.TimeTmin, rnd.Next() % 4 == 0 ? 1800 : 0);
      }
      dayDrawn = true;
    }
    // The flag is set at midnight and cleared at closing, so a contract hour reached before the
    // archive's first midnight closes nothing.
    if (dayDrawn && date % 86400 == kContractHour * 3600u) {
      day.Date = date;
      dayErr.Date = day.Date;
      for (int m = 0; m < 2; ++m) {
        SDayModule_K47v4xx& part = day.Module[m];
        // Totals are copied from the hour record of the same date, so the day and hour logs agree
        // exactly there.
        part.Vk_Global = rec.Module[m].Vk_Global;
        part.Vw_Global = rec.Module[m].Vw_Global;
        part.Vc_Global = rec.Module[m].Vc_Global;
        part.Aw_Period = rec.Module[m].Aw_Period;
        part.Ac_Period = rec.Module[m].Ac_Period;
        part.PT = rec.Module[m].PT;
      }
      a.days.records.push_back(day);
      a.dayErrors.records.push_back(dayErr);
      dayDrawn = false;
    }
  }
  // Months: the last three closed months, each stamped where it closes, at
  // midnight on the first of the month that follows it.
  const QDate epoch(2000, 1, 1);
  const QDate today = epoch.addDays(qint64(dayNow / 86400u));
  const QDate thisMonth(today.year(), today.month(), 1);
  for (int i = 2; i >= 0; --i) {
    // Starts from the totals of the last closed day, or zeros if no day closed. For a date in
    // December the stamps are the first of October, November and December.
    STEMPDayInFlash_K47v4xx month = day;
    month.Date = uint32_t(epoch.daysTo(thisMonth.addMonths(-i))) * 86400u;
    for (int m = 0; m < 2; ++m) {
      SDayModule_K47v4xx& part = month.Module[m];
      // Takes off i tenths so the totals rise month by month: 1000000 gives 800000, 900000 and
      // 1000000. Dividing before multiplying keeps the product within 32 bits.
      part.Vk_Global -= part.Vk_Global / 10u * uint32_t(i);
      part.Vw_Global -= part.Vw_Global / 10u * uint32_t(i);
      part.Vc_Global -= part.Vc_Global / 10u * uint32_t(i);
    }
    a.months.records.push_back(month);
  }
  const uint32_t since = hourNow - uint32_t(hours) * 3600u;
  for (int m = 0; m < 2; ++m) {
    for (int i = 0; i < 4 + m; ++i) {
      SFormatError_K47v4xx e{};
      // Alarms fall at sevenths of the span. Module 0 has four and module 1 five, so the last is
      // at five sevenths and stays inside the archive.
      e.DATE = since + uint32_t(i + 1) * uint32_t(hours) * 3600u / 7u;
      e.CodeError = uint8_t(1 + (i + m) % 5);
      e.DataError = rnd.Next() % 40000;
      e.Vw = uint32_t(vk[m] * 0.9) + uint32_t(i) * 1000u;
      e.TimeError = 60 + rnd.Next() % 3600;
      a.alarms[m].records.push_back(e);
      // Slot 0 is left for the archive's start, set further down; slots after the last alarm stay
      // zero.
      a.alarmDates[size_t(m)][size_t(i + 1)] = e.DATE;
    }
    for (int i = 0; i < 3; ++i) {
      SFormatEdit_K47v4xx e{};
      e.DATE = since + uint32_t(i + 1) * uint32_t(hours) * 3600u / 5u;
      e.CodeEdit = uint8_t(10 + i);
      e.DataOld = 1000u + uint32_t(i);
      e.DataNew = 1010u + uint32_t(i);
      e.CRC = uint16_t(rnd.Next());
      a.edits[m].records.push_back(e);
    }
    SDeviceInfo_K47v4xx& d = a.deviceInfo[size_t(m)];
    d.TypeDevice = 0x0B01;
    d.VersionDevice = 412;
    d.IDDevice = 4711;
    d.SerialDevice = 23456;
    d.SerialSensorPressure = 700100u + uint32_t(m);
    d.DN = m == 0 ? 80 : 50;
    k47v4::SetFieldText(d.NameFirm, "ООО «Теплогаз», котельная №3");
    k47v4::SetFieldText(d.AddressFirm, m == 0 ? "г. Харьков, ул. Сумская, 10" : "г. Харьков, ул. Сумская, 10, корпус Б");
    k47v4::SetFieldText(d.NameSupplier, "Горгаз");
    k47v4::SetFieldText(d.NameConsumer, m == 0 ? "Котельная" : "Цех 2");
    k47v4::SetFieldText(d.NameFlowMeter, m == 0 ? "Счетчик G100 №12345" : "Счетчик G40 №67890");
    // These copies need the three edit records pushed above, so this block has to follow that
    // loop.
    d.EditDensity = a.edits[m].records[0];
    d.EditXa = a.edits[m].records[1];
    d.EditXy = a.edits[m].records[2];
    d.EditAdmin = a.edits[m].records[2];
    d.EditOperator = a.edits[m].records[0];
    a.alarmDates[size_t(m)][0] = since;
  }

  // RAM information block (block offsets minus 286) and live values
  // (block offsets minus 542).
  uint8_t* info = reinterpret_cast<uint8_t*>(&a.info1);
  Put<uint8_t>(info, 0, 10);  // measurement cycle, s
  Put<uint8_t>(info, 1, kContractHour);
  Put<uint8_t>(info, 98, 0x40);
  Put<uint8_t>(info, 99, 0x02);
  a.info1.ModuleCount = 2;
  for (int m = 0; m < 2; ++m) {
    // The first group repeats every 24 bytes and the second every 40. Module 1's last float ends
    // at 242, exactly where the dates after the loop begin.
    Put<uint16_t>(info, 116 + 24 * m, 400);
    Put<float>(info, 118 + 24 * m, 0.0f);
    Put<uint32_t>(info, 122 + 24 * m, 100);
    Put<uint32_t>(info, 126 + 24 * m, m == 0 ? 1600 : 640);
    Put<uint32_t>(info, 130 + 24 * m, m == 0 ? 160000 : 65000);
    Put<uint8_t>(info, 164 + 40 * m, 0);
    Put<uint8_t>(info, 165 + 40 * m, 1);
    Put<float>(info, 166 + 40 * m, 0.1f);
    Put<float>(info, 170 + 40 * m, 0.6f);
    Put<float>(info, 174 + 40 * m, 253.15f);
    Put<float>(info, 178 + 40 * m, 323.15f);
    Put<float>(info, 198 + 40 * m, 288.15f);
  }
  // now must be at least 100 days after the epoch, or this unsigned subtraction wraps.
  Put<uint32_t>(info, 242, dayNow - 100u * 86400u);
  Put<uint32_t>(info, 246, dayNow + 100u * 86400u);
  Put<uint32_t>(a.configuration, 0, now);
  Put<uint32_t>(a.configuration, 4, uint32_t(days) * 86400u + 12345u);
  Put<uint32_t>(a.configuration, 8, uint32_t(days) * 86400u);
  for (int m = 0; m < 2; ++m) {
    // Each module's totals take 130 bytes, so module 1 starts at 142 and its part ends at 272,
    // where the 76-byte groups indexed by c begin.
    const size_t v = 12 + 130 * size_t(m);
    // Dividing by 1000 turns the running totals into m3, so they match the newest hour record
    // apart from its rounding.
    Put<double>(a.configuration, v, vk[m] / 1000.0);
    Put<double>(a.configuration, v + 8, vk[m] / 1000.0);
    Put<double>(a.configuration, v + 16, vc[m] / 1000.0);
    Put<double>(a.configuration, v + 24, aw[m] / 1000.0);
    Put<double>(a.configuration, v + 32, ac[m] / 1000.0);
    Put<uint32_t>(a.configuration, v + 40, Mul(baseFlow[m] * 1000.0));
    Put<uint16_t>(a.configuration, v + 44, 3);
    Put<uint16_t>(a.configuration, v + 46, 1);
    const size_t c = 272 + 76 * size_t(m);
    Put<float>(a.configuration, c, 281.15f);
    Put<float>(a.configuration, c + 4, 0.451f);
    Put<float>(a.configuration, c + 8, 0.35f);
    Put<float>(a.configuration, c + 12, 281.15f);
    Put<float>(a.configuration, c + 16, 4.39f);
    Put<float>(a.configuration, c + 20, 0.998f);
    Put<float>(a.configuration, c + 60, 0.9f);
    Put<float>(a.configuration, c + 64, 0.1f);
    Put<float>(a.configuration, c + 68, 0.68f);
    Put<float>(a.configuration, c + 72, 0.35f);
  }
  // A natural gas near the usual pipeline one, a little leaner in module 1.
  constexpr float kGas[18] = {0.9420f, 0.0305f, 0.0082f, 0.0011f, 0.0013f, 0.0098f, 0.0042f, 0.0f, 0.0003f,
                              0.0004f, 0.0002f, 0.0f,    0.0f,    0.0001f, 0.0f,    0.0f,    0.0019f, 0.0f};
  for (int m = 0; m < 2; ++m) {
    for (size_t i = 0; i < 18; ++i) a.composition[size_t(m)][i] = kGas[i];
    // The fractions add up to 1. Moving 0.01 from one to another, 0.942 to 0.932 and 0.0098 to
    // 0.0198, keeps that sum.
    if (m == 1) {
      a.composition[1][0] -= 0.0100f;  // methane for nitrogen
      a.composition[1][5] += 0.0100f;
    }
  }
  return a;
}

}  // namespace sim
