/*
 * Judges an adapter entry in two stages, so that a bad one can be left before its archives are
 * read. The walk first passes the module information to CheckModuleInfo; once the pointer blocks
 * and device information are in, CheckImage tests the identity and the rings. Both stop at the
 * first fault found, so the order of the tests decides which one is reported. EntryFaultText then
 * turns the verdict into the reason shown for the skipped entry.
 */
#include "devfeed/AdapterEntryCheck.h"

#include <algorithm>
#include <vector>

#include "registry/LangText.h"

namespace devfeed {

namespace {

using k47v4::LogKind;

constexpr uint32_t kErased = 0xFFFFFFFFu;
// The image's fixed part (pointer blocks, settings, information blocks,
// device information, alarm dates) ends here; the rings follow it.
constexpr uint64_t kImageFixedEnd = k47v4::image::AlarmDatesAt(1) + 40u;
// One past the last 32-bit address, hence the 64-bit type: a ring may end exactly here.
constexpr uint64_t kFlashEnd = uint64_t(1) << 32;

const char* const kTextReadNotDone[3] = {"the adapter has not finished reading it",
                                         "адаптер ещё не закончил его считывание",
                                         "адаптер ще не закінчив його зчитування"};
const char* const kTextErased[3] = {"its identification is erased", "его идентификация стёрта",
                                    "його ідентифікацію стерто"};
const char* const kTextRingOutside[3] = {"archive pointers not valid: ", "недостоверные указатели архива: ",
                                         "недостовірні покажчики архіву: "};
const char* const kTextCounterOutside[3] = {"archive counter above the corrector's: ",
                                            "счётчик архива больше, чем у корректора: ",
                                            "лічильник архіву більший, ніж у коректора: "};

// The arrays are static, so the returned pointer stays valid after the call.
const char* const* LogName(LogKind kind) {
  static const char* const hour[3] = {"hour", "часовой", "годинний"};
  static const char* const day[3] = {"day", "суточный", "добовий"};
  static const char* const month[3] = {"month", "месячный", "місячний"};
  static const char* const user[3] = {"user", "пользовательский", "для користувача"};
  static const char* const alarm[3] = {"alarm", "аварийный", "аварійний"};
  static const char* const edit[3] = {"edit", "вмешательств", "втручань"};
  switch (kind) {
    case LogKind::Hour: return hour;
    case LogKind::Day: return day;
    case LogKind::Month: return month;
    case LogKind::DayErr: return user;
    case LogKind::Error: return alarm;
    case LogKind::Edit: return edit;
  }
  return hour;
}

// One erased field is enough, even if the other looks plausible.
bool Erased(uint32_t serial, uint32_t id) { return serial == kErased || id == kErased; }

// A ring's bytes within the image, `to` excluded.
struct Place {
  uint64_t from, to;
  LogKind log;
};

}  // namespace

TEntryVerdict CheckModuleInfo(const SModuleInfoRAM& info) {
  // Tested first: an unfinished copy is reported as such even when its identity still reads as
  // erased.
  if (info.ReadNotDone != 0) return {TEntryFault::ReadNotDone};
  if (Erased(info.SerialDevice, info.IDDevice)) return {TEntryFault::ErasedIdentity};
  return {};
}

TEntryVerdict CheckImage(const SDeviceInfo_K47v4xx& first, const SLOGinFlash_K47v4xx& merged,
                         const SLOGinFlash_K47v4xx& corrector, uint32_t flashBase, int modules) {
  if (Erased(first.SerialDevice, first.IDDevice)) return {TEntryFault::ErasedIdentity};
  struct Ring {
    LogKind log;
    unsigned module;
  };
  std::vector<Ring> rings = {{LogKind::Hour, 0},  {LogKind::Day, 0},   {LogKind::Month, 0},
                             {LogKind::DayErr, 0}, {LogKind::Error, 0}, {LogKind::Edit, 0}};
  // A second module adds only its own alarm and edit rings; the other four kinds are checked for
  // module 0 alone.
  if (modules >= 2) {
    rings.push_back({LogKind::Error, 1});
    rings.push_back({LogKind::Edit, 1});
  }
  std::vector<Place> places;
  for (const Ring& r : rings) {
    const k47v4::LogRing ring = k47v4::RingOf(merged, r.log, r.module);
    if (ring.size == 0) continue;  // holds nothing: nothing is read
    const uint64_t from = uint64_t(ring.address);
    // Widened before multiplying, so a garbage size cannot wrap round to a small, plausible end.
    const uint64_t to = from + uint64_t(ring.size) * k47v4::RecordSize(r.log);
    // Ring addresses count from the image's start, so the base is added only for the flash limit.
    // With base 0xFFFF0000, an end of 0x10000 just fits and 0x10001 is refused.
    if (from < kImageFixedEnd || uint64_t(flashBase) + to > kFlashEnd) return {TEntryFault::RingOutside, r.log};
    // Equal counters pass.
    if (ring.counter > k47v4::RingOf(corrector, r.log, r.module).counter)
      return {TEntryFault::CounterOutside, r.log};
    places.push_back({from, to, r.log});
  }
  std::sort(places.begin(), places.end(), [](const Place& a, const Place& b) { return a.from < b.from; });
  // After sorting by start, comparing neighbours finds any overlap. Rings 1000-1500 and 1400-1600
  // clash; a start at 1500 would pass. The ring starting later is the one named.
  for (size_t i = 1; i < places.size(); ++i)
    if (places[i].from < places[i - 1].to) return {TEntryFault::RingOutside, places[i].log};
  return {};
}

std::string EntryFaultText(const TEntryVerdict& v) {
  switch (v.fault) {
    case TEntryFault::None: return {};
    case TEntryFault::ReadNotDone: return LangText(kTextReadNotDone);
    case TEntryFault::ErasedIdentity: return LangText(kTextErased);
    case TEntryFault::RingOutside: return std::string(LangText(kTextRingOutside)) + LangText(LogName(v.log));
    case TEntryFault::CounterOutside:
      return std::string(LangText(kTextCounterOutside)) + LangText(LogName(v.log));
  }
  return {};
}

}  // namespace devfeed
