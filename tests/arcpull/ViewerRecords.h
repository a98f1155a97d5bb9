#pragma once
// Records of a 07.01 device folder for the viewer and report tests, built at
// the corrector's offsets, and the instants they are stamped with.
#include <QDateTime>
#include <QTimeZone>
#include <cstdint>
#include <optional>

#include "arcpull/RecordBytes.h"
#include "fixtures/ArchiveWriter0701.h"

namespace arcpulltest {

// Device seconds of a date and hour.
inline uint32_t Sec(int y, int mo, int d, int h, int mi = 0, int s = 0) {
  return static_cast<uint32_t>(QDateTime(QDate(2000, 1, 1), QTime(0, 0), Qt::UTC)
                                   .secsTo(QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::UTC)));
}

inline QDateTime At(int y, int mo, int d, int h, int mi = 0) { return QDateTime(QDate(y, mo, d), QTime(h, mi)); }

// Pressure in 0.0001 MPa; temperature in hundredths of a degree, or none.
inline uint32_t PT(uint32_t pressure, std::optional<int> celsiusHundredths) {
  const uint32_t t = celsiusHundredths ? static_cast<uint32_t>(*celsiusHundredths + 4315) : 0;
  return (t << 18) | (pressure & 0x3FFFF);
}

// A day record: counter and the day's standard volume in tenths.
inline fixtures::TimedRecord0701 Day(uint32_t time, uint32_t vkTenths, uint32_t vcTenths = 0, uint32_t pt = 0) {
  return {time, RecordBytes(50).U32(0, time).U32(4, vkTenths).U32(8, 5).U32(16, vcTenths).U32(28, pt).Bytes()};
}

inline fixtures::TimedRecord0701 Hour(uint32_t time, uint32_t vk, uint32_t vw, uint32_t vc, uint32_t aw, uint32_t pt,
                                      float k) {
  return {time, RecordBytes(28).U32(0, vk).U32(4, vw).U32(8, vc).U32(12, aw).U32(20, pt).F32(24, k).Bytes()};
}

inline fixtures::TimedRecord0701 Event(uint32_t time) { return {time, RecordBytes(22).U32(0, time).U8(8, 11).Bytes()}; }

// A Current reading with the contract hour and Pmax.
inline fixtures::TimedRecord0701 Reading(uint32_t pcTime, int contractHour, float pmax = 0.6f) {
  return {pcTime,
          RecordBytes(240).U32(0, pcTime).F32(94, pmax).U8(160, static_cast<uint8_t>(contractHour)).Bytes()};
}

}  // namespace arcpulltest
