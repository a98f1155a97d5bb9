#include "basebrowse/WidestCells.h"

#include <algorithm>

#include "basebrowse/AlarmCodes.h"
#include "basebrowse/ArchiveValueTexts.h"
#include "basebrowse/EditJournalCodes.h"
#include "components/DateTimeQZ.h"

namespace basebrowse {

namespace {

// Values a journal record carries at their extremes: all bits, the lowest
// float and int32, the highest float.
constexpr uint32_t kExtremeValues[] = {0, 0xFFFFFFFFu, 0x80000000u, 0xFF7FFFFFu, 0x7F7FFFFFu, 0x7FFFFFFFu};

// The texts of a list once each.
void KeepOnce(std::vector<std::string>& texts) {
  std::sort(texts.begin(), texts.end());
  texts.erase(std::unique(texts.begin(), texts.end()), texts.end());
}

}  // namespace

uint32_t WidestMoment() {
  SDeviceDateTime dt{28, 12, 13, 22, 58, 58};
  uint32_t seconds = 0;
  TDateTimeQZ().DateTimeToSec(&dt, &seconds);
  return seconds;
}

TColumnTexts WidestAlarmLogCells(int language) {
  TColumnTexts widest(5);
  widest[0] = {DateTimeText(WidestMoment())};
  for (int code = 0; code <= 255; ++code)
    for (uint32_t v : kExtremeValues) {
      widest[1].push_back(AlarmCodeText(uint8_t(code), language) + WorkingValueText(uint8_t(code), v, language));
      widest[2].push_back(AlarmValueText(uint8_t(code), v, language));
    }
  KeepOnce(widest[1]);
  KeepOnce(widest[2]);
  widest[3] = {std::to_string(INT32_MIN)};
  widest[4] = {ViewHMS(UINT32_MAX)};
  return widest;
}

TColumnTexts WidestEditLogCells(int language) {
  TColumnTexts widest(4);
  widest[0] = {DateTimeText(WidestMoment())};
  for (int code = 0; code <= 255; ++code) {
    widest[1].push_back(EditCodeText(uint8_t(code), language));
    for (uint32_t v : kExtremeValues) widest[2].push_back(EditValueText(uint8_t(code), v, language));
  }
  KeepOnce(widest[1]);
  KeepOnce(widest[2]);
  widest[3] = widest[2];
  return widest;
}

}  // namespace basebrowse
