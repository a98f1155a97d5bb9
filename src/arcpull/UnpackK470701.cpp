/*
 * Dispatches a raw archive record by its kind, checks that it is long enough and formats it into
 * one text per column, with separate lookups for column captions and width patterns. A table call
 * first resolves two fields to byte spans, and the span overload then reads the time, parses the
 * record layout and hands it to the builder for that kind. Results are returned by reference to
 * member lists that the next call overwrites. A Current row also produces the device sheet, which
 * goes to one sink shared by all decoders. Input that cannot be parsed still yields a row of the
 * right width, filled with empty texts.
 */
#include "arcpull/UnpackK470701.h"

#include <charconv>
#include <utility>

#include "components/DateTimeQZ.h"
#include "components/VQCustomTable.h"
#include "platform/ByteOrder.h"
#include "platform/Convert.h"
#include "registry/Langvige.h"

namespace {

// The sink lives in a function-local static, so it is constructed on first use and can be set even
// while other static objects are still being initialised.
TDeviceSheetSink& SheetSink() {
  static TDeviceSheetSink sink;
  return sink;
}

// Columns of each row kind; 0 for a kind Unpack does not know.
size_t ColumnCount(int kind) {
  // These counts serve both as the test for a known kind and as the width of an empty row. Each
  // must equal the number of texts its builder produces, for example 9 + 6 = 15 for rkDay;
  // otherwise damaged and good rows would differ in width.
  switch (kind) {
    case rkCurrent: return 47;
    case rkDay: return 15;
    case rkHour: return 9;
    case rkEdit: return 4;
    case rkEvent: return 6;
    case rkUser: return 5;
    case rkDayVolumes: return 9;
    case rkDayEvents: return 12;
    default: return 0;
  }
}

// The bytes of field `index` of the table's current record; empty when the
// table is closed or has no such field.
std::span<const uint8_t> FieldBytes(const TVQCustomTable* table, size_t index) {
  // The pointer and the length sit in two parallel lists, so the index is checked against both
  // before either is read.
  if (table == nullptr || !table->GetActive() || index >= table->FieldsPtr.size() ||
      index >= table->FieldsLength1.size() || table->FieldsPtr[index] == nullptr)
    return {};
  const std::string& text = table->FieldsLength1[index];
  int length = 0;
  // The length is stored as decimal text. Empty text, a leading blank or a number too large for
  // int gives an error code here and so an empty span; no exception is thrown.
  const auto parsed = std::from_chars(text.data(), text.data() + text.size(), length);
  if (parsed.ec != std::errc() || length <= 0) return {};
  // The span is a view of the table's own buffer, not a copy, so the table must stay on this
  // record until decoding ends.
  return {table->FieldsPtr[index], static_cast<size_t>(length)};
}

// Reads the 32 bits as a signed number, so 0xFFFFFFFF becomes "-1" and not "4294967295".
std::string Signed(uint32_t v) { return std::to_string(static_cast<int32_t>(v)); }

}  // namespace

void SetDeviceSheetSink(TDeviceSheetSink sink) { SheetSink() = std::move(sink); }

TUnpackK470701::TUnpackK470701()
    : FLangvige(nullptr), FDateTimeQZ(std::make_unique<TDateTimeQZ>()) {
  FLangvige = std::make_unique<TLangvige>();
}

// Defined here because the header only forward-declares TLangvige and TDateTimeQZ, and unique_ptr
// needs the complete types to delete them.
TUnpackK470701::~TUnpackK470701() = default;

const TUnpackK470701::TTexts& TUnpackK470701::Unpack(TVQCustomTable* table, int kind) {
  // An unknown kind returns before the table is touched, leaving the previous row in place.
  if (ColumnCount(kind) == 0) return FValues;
  return Unpack(kind, FieldBytes(table, 0), FieldBytes(table, 1));
}

// Expects a kind with a nonzero column count. For rkCurrent the old sheet is cleared and the empty
// one published, so the receiver does not keep showing the previous device's page.
void TUnpackK470701::EmptyRow(int kind) {
  FValues.assign(ColumnCount(kind), std::string());
  if (kind == rkCurrent) {
    FSheet.clear();
    PublishSheet();
  }
}

void TUnpackK470701::PublishSheet() {
  // Calling an empty std::function would throw, hence the test. The sink receives a reference to
  // FSheet, whose content changes with the next Current row.
  if (SheetSink()) SheetSink()(FSheet);
}

const TUnpackK470701::TTexts& TUnpackK470701::Unpack(int kind, std::span<const uint8_t> timeField,
                                                     std::span<const uint8_t> record) {
  if (ColumnCount(kind) == 0) return FValues;
  // Clearing first is what makes the emptiness test at the end work: a builder that runs always
  // stores at least one text, so an empty list means that none ran. The temperature flag is reset
  // too, because edit and event rows never set it.
  FValues.clear();
  FHasTemperature = false;
  // A Current row does not use the time field, so it is handled before the length check that would
  // reject a missing time.
  if (kind == rkCurrent) {
    UnpackCurrent(record);
    return FValues;
  }
  if (timeField.size() < 4) {
    EmptyRow(kind);
    return FValues;
  }
  // The device stores the time low byte first; bytes 01 00 00 00 give 1 on any host. Bytes after
  // the fourth are ignored.
  const uint32_t time = platform::LoadLe32(timeField.data());
  switch (kind) {
    case rkDay:
    case rkDayVolumes:
    case rkDayEvents:
      // Three kinds share one record layout and differ only in the columns that UnpackDay selects.
      if (auto r = SFormatDay_K470701::Read(record)) UnpackDay(time, *r, kind);
      break;
    case rkHour:
      if (auto r = SFormatHoure_K470701::Read(record)) UnpackHour(time, *r);
      break;
    case rkEdit:
      if (auto r = SFormatEdit_K470701::Read(record)) UnpackEdit(time, *r);
      break;
    case rkEvent:
      if (auto r = SFormatError_K470701::Read(record)) UnpackEvent(time, *r);
      break;
    case rkUser:
      if (auto r = SFormatUser_K470701::Read(record)) UnpackUser(time, *r);
      break;
  }
  if (FValues.empty()) EmptyRow(kind);  // the record was shorter than its layout
  return FValues;
}

void TUnpackK470701::UnpackDay(uint32_t time, const SFormatDay_K470701& r, int kind) {
  // The events variant has no temperature column, so its flag stays false even when the record
  // holds a reading.
  FHasTemperature = kind != rkDayEvents && r.PT.HasTemperature();
  // Each of the four durations appears twice, first as a clock text and then as a plain number:
  // 3661 gives "1:01:01" in columns 4 to 7 and "3661" in columns 8 to 11, counting from 0.
  if (kind == rkDayEvents) {
    FValues = {DayPeriodText(time),       TenthsText(r.Vk_Global),
               std::to_string(r.Operator), std::to_string(r.Admin),
               ViewHMS(r.Perror),          ViewHMS(r.Terror),
               ViewHMS(r.Qmin),            ViewHMS(r.Qerror),
               Signed(r.Perror),           Signed(r.Terror),
               Signed(r.Qmin),             Signed(r.Qerror)};
    return;
  }
  // The standard volume is shown before the working volume with Qmin.
  FValues = {DayPeriodText(time),          TenthsText(r.Vk_Global),
             TenthsText(r.Vk_Period),      TenthsText(r.Vc_Period),
             TenthsText(r.Vw_Period),      ThousandthsText(r.Aw_Period),
             ThousandthsText(r.Ac_Period), PressureText(r.PT.Word),
             TemperatureText(r.PT.Word)};
  // The volumes kind is exactly the first nine columns of the full day row, so a change to the
  // list above affects both.
  if (kind == rkDayVolumes) return;
  // Qerror comes before Qmin here, the reverse of the events variant; code that picks columns by
  // index must not mix the two.
  FValues.insert(FValues.end(), {ViewHMS(r.Perror), ViewHMS(r.Terror), ViewHMS(r.Qerror),
                                 ViewHMS(r.Qmin), std::to_string(r.Operator),
                                 std::to_string(r.Admin)});
}

void TUnpackK470701::UnpackHour(uint32_t time, const SFormatHoure_K470701& r) {
  FHasTemperature = r.PT.HasTemperature();
  FValues = {HourPeriodText(time),
             TenthsText(r.Vk_Global),
             TenthsText(r.Vw_Global),
             TenthsText(r.Vc_Global),
             ThousandthsText(r.Aw_Period),
             ThousandthsText(r.Ac_Period),
             platform::FloatToStrFixed(r.K, 10, 6),
             PressureText(r.PT.Word),
             TemperatureText(r.PT.Word)};
}

void TUnpackK470701::UnpackEdit(uint32_t time, const SFormatEdit_K470701& r) {
  // The code decides how both raw values are scaled, and the new value precedes the old one. With
  // code 17, a raw 1500 is shown as 1.5.
  FValues = {DateTimeText(time), CommentEditLog(r.CodeEdit), DataEditLog(r.CodeEdit, r.DataNew),
             DataEditLog(r.CodeEdit, r.DataOld)};
}

void TUnpackK470701::UnpackEvent(uint32_t time, const SFormatError_K470701& r) {
  // A zero TimeError leaves the last column blank instead of showing "0:00:00".
  FValues = {DateTimeText(time),
             CommentErrorLog(r.CodeError),
             DataErrorLog(r.CodeError, r.DataError),
             Signed(r.Vw),
             Signed(r.Vc),
             r.TimeError != 0 ? ViewHMS(r.TimeError) : std::string()};
}

void TUnpackK470701::UnpackUser(uint32_t time, const SFormatUser_K470701& r) {
  FHasTemperature = r.PT.HasTemperature();
  FValues = {DateTimeText(time), TenthsText(r.Vk_Global), TenthsText(r.Vc_Global),
             PressureText(r.PT.Word), TemperatureText(r.PT.Word)};
}

const TUnpackK470701::TTexts& TUnpackK470701::UnpackDayCounts(TVQCustomTable* table) {
  return UnpackDayCounts(FieldBytes(table, 1));
}

// Overwrites the same list that Unpack returns, so a reference kept from Unpack now shows these
// six texts. The temperature flag is not touched and still describes the row last given to Unpack.
const TUnpackK470701::TTexts& TUnpackK470701::UnpackDayCounts(std::span<const uint8_t> record) {
  const auto r = SFormatDay_K470701::Read(record);
  if (!r) {
    FValues.assign(6, std::string());
    return FValues;
  }
  FValues = {std::to_string(r->Operator), std::to_string(r->Admin), Signed(r->Perror),
             Signed(r->Terror),           Signed(r->Qmin),          Signed(r->Qerror)};
  return FValues;
}

const TUnpackK470701::TTexts& TUnpackK470701::Titles(int kind) {
  // Catalogue message numbers in column order. They are not always ascending (53 stands before
  // 52), so sorting them would put captions over the wrong columns.
  static const std::vector<int16_t> kDay{49, 50, 51, 53, 52, 54, 55, 56, 305, 57, 58, 59, 60, 61, 62};
  static const std::vector<int16_t> kHour{41, 42, 43, 44, 45, 46, 48, 47, 302};
  static const std::vector<int16_t> kEdit{63, 66, 64, 65};
  static const std::vector<int16_t> kEvent{116, 118, 117, 275, 276, 277};
  static const std::vector<int16_t> kUser{278, 279, 280, 281, 308};
  static const std::vector<int16_t> kDayReport1{137, 138, 139, 141, 140, 142, 143, 144, 306};
  static const std::vector<int16_t> kDayReport2{151, 152, 153, 155, 154, 156, 157, 158, 307};
  static const std::vector<int16_t> kHourReport1{121, 122, 123, 124, 125, 126, 128, 127, 303};
  static const std::vector<int16_t> kHourReport2{129, 130, 131, 132, 133, 134, 136, 135, 304};
  static const std::vector<int16_t> kUserReport1{320, 321, 322, 323, 324};
  static const std::vector<int16_t> kUserReport2{325, 326, 327, 328, 329};
  static const std::vector<int16_t> kAlarmReport1{137, 138, 149, 150, 145, 146, 148, 147};
  static const std::vector<int16_t> kAlarmReport2{151, 152, 163, 164, 159, 160, 162, 161};
  const std::vector<int16_t>* texts = nullptr;
  // Declared outside the switch because `texts` points to it until the loop below has finished.
  std::vector<int16_t> current;
  switch (kind) {
    case rkCurrent:
      // Both ends are included: 115 - 69 + 1 = 47 captions, one for each text of a Current row.
      for (int16_t i = 69; i <= 115; ++i) current.push_back(i);
      texts = &current;
      break;
    case rkDay: texts = &kDay; break;
    case rkHour: texts = &kHour; break;
    case rkEdit: texts = &kEdit; break;
    case rkEvent: texts = &kEvent; break;
    case rkUser: texts = &kUser; break;
    case rkDayVolumes: texts = &kDayReport1; break;
    case rkDayEvents: texts = &kDayReport2; break;
    case 21: texts = &kHourReport1; break;
    case 22: texts = &kHourReport2; break;
    case 61: texts = &kUserReport1; break;
    case 62: texts = &kUserReport2; break;
    case 121: texts = &kAlarmReport1; break;
    case 122: texts = &kAlarmReport2; break;
    default: return FTitles;
  }
  FTitles.clear();
  // The texts are fetched again on each call, so a change of catalogue language shows at the next
  // call.
  for (int16_t n : *texts) FTitles.push_back(FLangvige->GetMes(n));
  return FTitles;
}

const TUnpackK470701::TTexts& TUnpackK470701::Masks(int kind) {
  const std::string date = "00.00.0000 00.00.00";
  // Only the length of a pattern carries meaning: zeros(12) stands for a column twelve characters
  // wide.
  auto zeros = [](size_t n) { return std::string(n, '0'); };
  switch (kind) {
    case rkCurrent:
      // Two patterns here, not one for each of the 47 texts.
      FMasks = {zeros(46), zeros(40)};
      break;
    case rkEdit:
      FMasks = {date, zeros(49), zeros(24), zeros(24)};
      break;
    case rkEvent:
      FMasks = {date, zeros(49), zeros(12), zeros(12), zeros(12), zeros(12)};
      break;
    case rkUser:
      FMasks = {date, zeros(12), zeros(12), zeros(12), zeros(12)};
      break;
    case rkDayVolumes:
      FMasks = {date, zeros(15), zeros(12), zeros(12), zeros(12), zeros(10), zeros(10), zeros(8),
                zeros(7)};
      break;
    case rkDayEvents:
      FMasks = {date, zeros(15), zeros(13), zeros(13), zeros(12), zeros(12), zeros(12), zeros(12)};
      break;
    case 22:
      FMasks = {date, zeros(15), zeros(15), zeros(15), zeros(9), zeros(9), zeros(9), zeros(7),
                zeros(7)};
      break;
    // Kinds without a case, rkDay and rkHour among them, get the patterns of the previous call, or
    // an empty list if there was none.
    default:
      break;
  }
  return FMasks;
}
