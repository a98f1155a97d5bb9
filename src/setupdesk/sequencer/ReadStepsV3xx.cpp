#include "setupdesk/sequencer/ReadStepsV3xx.h"

#include <cstring>

#include "link/k47/K47v4Records.h"
#include "link/protocol/ZerEdeQZ_K47.h"
#include "platform/ByteOrder.h"
#include "setupdesk/exchange/DeviceTime.h"
#include "setupdesk/sequencer/SequencerV3xx.h"

// ViewHMS of the 07.01 decoder.
#include "arcpull/UnpackK470701.h"

namespace setupdesk::sequencer {

namespace {

constexpr uint16_t kImageRam = 0x200;
constexpr uint8_t kHalf = 181;
constexpr uint32_t kAlarmRecords = 1006;  // display menu records 7..15, 36 bytes apart
constexpr uint8_t kAlarmRecord = 32;
constexpr uint8_t kChangeRecord = 14;
constexpr uint16_t kUnusedRam = 0x376;

constexpr Text3 kNotCollected{" A corrector below 4.xx has no current values to collect; the collection is stopped",
                              " Корректор версии ниже 4.xx не даёт текущих значений для сбора; сбор данных остановлен",
                              " Коректор версії нижче 4.xx не дає поточних значень для збору; збір даних зупинено"};

// Steps 2-8: where they read and what they show.
struct PassportStep {
  uint16_t step;
  uint32_t address;
  uint8_t count;
  const char* control;  // the edit that shows the text or number
  Text3 line;           // the report line's prefix (none for 5 and 6)
};
const PassportStep kPassport[] = {
    {2, 444, 80, "adv_name_object_str",
     {"        Enterprise  :  ", "        Предприятие  :  ", "        Підприємство :  "}},
    {3, 524, 80, "adv_addr_object_str",
     {"        Address of installation :  ", "        Адрес установки :  ", "        Адреса установки:  "}},
    {4, 644, 40, "adv_counter_str",
     {"        Counter of gas :  ", "        Счетчик газа :  ", "        лічильник газу :  "}},
    {5, 604, 20, "adv_boss_str", {nullptr, nullptr, nullptr}},
    {6, 624, 20, "adv_user_str", {nullptr, nullptr, nullptr}},
    {7, 436, 4, nullptr,
     {"        fabr. number of sensor of pressure  №", "        зав. номер датчика давления  №",
      "        Зав. Номер датчика тиску  №"}},
    {8, 440, 2, "adv_dn_set",
     {"        Diameter of pipe line DN", "        Диаметр трубопровода DN", "        Діаметр трубопроводу DN"}},
};

const PassportStep* PassportOf(uint16_t step) {
  for (const PassportStep& p : kPassport)
    if (p.step == step) return &p;
  return nullptr;
}

// Steps 11-15: the change records.
constexpr uint32_t kChangeAddress[5] = {684, 698, 712, 740, 726};

// Steps 16-23: the alarm lines, their duration's offset in the image and
// their alarm bits.
struct AlarmStep {
  size_t duration;
  uint16_t bits;
  Text3 prefix;
};
const AlarmStep kAlarms[8] = {
    {192, 0x8000,
     {"          Worker a consuption less Qmin: ", "             Рабочий расход меньше Qmin: ",
      "             Робочий  видаток менш Qmin: "}},
    {188, 0x0400,
     {"          Worker a consuption more Qmax: ", "             Рабочий расход больше Qmax: ",
      "            Робочий видаток більше Qmax: "}},
    {208, 0x000C,
     {"             Working pressure less Pmin: ", "           Рабочее давление меньше Pmin: ",
      "                 Робочий тиск менш Pmin: "}},
    {204, 0x00C0,
     {"             Working pressure more Pmax: ", "           Рабочее давление больше Pmax: ",
      "               Робочій тиск больше Pmax: "}},
    {200, 0x0030,
     {"         Worker a temperature less Tmin: ", "        Рабочая температура меньше Tmin: ",
      "           Робоча температура менш Tmin: "}},
    {196, 0x0300,
     {"         Worker a temperature more Tmax: ", "        Рабочая температура больше Tmax: ",
      "         Робоча температура більше Tmax: "}},
    {180, 0x0001,
     {"          Mistake of sensor of pressure: ", "                Ошибка датчика давления: ",
      "                  Помилка датчика тиску: "}},
    {184, 0x0002,
     {"       Mistake of sensor of temperature: ", "             Ошибка датчика температуры: ",
      "            Помилка датчика температури: "}},
};
constexpr Text3 kBattery{"                 Low voltage of battery: ", "              Низкое напряжение батареи: ",
                         "                 Низька напруга батареї: "};
constexpr Text3 kSupplier{"        Representative `Supplier`:  ", "        Представитель `Поставщика`:  ",
                          "        Представник `Постачальника`:  "};
constexpr Text3 kConsumer{"         Representative `Consumer`:  ", "         Представитель `Потребителя`:  ",
                          "         Представник `Користувача`:  "};
constexpr Text3 kOperator{"        Operator: ", "        Оператор: ", "        Оператор: "};
constexpr Text3 kAdmin{"               Admin.: ", "        Администратор: ", "        Адміністратор: "};

// A text record: up to its first zero byte, at most `limit` characters.
std::string RecordText(const uint8_t* data, size_t limit) {
  return k47v4::FieldText(reinterpret_cast<const char*>(data), limit);
}

const uint8_t* ImageBytes(const TSequencerState& state) {
  return reinterpret_cast<const uint8_t*>(&state.Blocks.SetupV3xx);
}

}  // namespace

TRequestEnd TReadStepsV3xx::Request(TSequencer& seq) {
  const uint16_t step = seq.State().ExchangeStep;
  TZerEdeQZ_K47& proto = seq.Proto();
  if (step == 1) {
    proto.GetDeviceID();  // its answer goes to the frame's identification
    return TRequestEnd::Sent;
  }
  if (const PassportStep* p = PassportOf(step)) {
    v3_.ReadFlash(p->address, p->count);
  } else if (step == 9 || step == 10) {
    v3_.ReadRam(uint16_t(kImageRam + (step - 9) * kHalf), kHalf);
  } else if (step >= 11 && step <= 15) {
    v3_.ReadFlash(kChangeAddress[step - 11], kChangeRecord);
  } else if (step >= 16 && step <= 24) {
    v3_.ReadFlash(kAlarmRecords + 36u * (step - 16u), kAlarmRecord);
  } else if (step == 25) {
    for (int i = 0; i < 4; ++i) seq.View().AddReportLine(std::string());
    const uint16_t language = seq.State().Language;
    if (Pick(kSupplier, language))
      seq.View().AddReportLine(Pick(kSupplier, language) + seq.State().SupplierRep + Pick(kConsumer, language) +
                               seq.State().ConsumerRep);
    seq.View().SetEnabled("adv_AllDataText", true);
    seq.View().SetEnabled("adv_savedata", true);
    seq.View().SetEnabled("adv_st_meth", true);
    // Its answer is not used: what ends the read is that it came.
    v3_.ReadRam(kUnusedRam, 4);
  } else {
    return TRequestEnd::Stay;  // 26: the read is over
  }
  return TRequestEnd::Sent;
}

// The bytes the request of `step` asks for, which its reply reads.
int TReadStepsV3xx::AnswerSize(uint16_t step) {
  if (const PassportStep* p = PassportOf(step)) return p->count;
  if (step == 9 || step == 10) return kHalf;
  if (step >= 11 && step <= 15) return kChangeRecord;
  if (step >= 16 && step <= 24) return kAlarmRecord;
  return 4;  // 25
}

TReplyEnd TReadStepsV3xx::Reply(TSequencer& seq, int length, const uint8_t* data) {
  TSequencerState& state = seq.State();
  TExchangeView& view = seq.View();
  const uint16_t step = state.ExchangeStep;
  // An answer of another length than the step's request is not its answer:
  // nothing of it is read.
  if (length != AnswerSize(step)) {
    seq.BadAnswer(length, AnswerSize(step));
    return TReplyEnd::Return;
  }
  if (const PassportStep* p = PassportOf(step)) {
    std::string value;
    if (step == 7) {
      state.Blocks.Passport.SerialSensorPressure = platform::LoadLe32(data);
      value = std::to_string(int32_t(state.Blocks.Passport.SerialSensorPressure));
    } else if (step == 8) {
      state.Blocks.Passport.DN = platform::LoadLe16(data);
      value = std::to_string(state.Blocks.Passport.DN);
    } else {
      value = RecordText(data, size_t(length));
    }
    if (p->control) view.SetControlText(p->control, value);
    if (step == 5) state.SupplierRep = value;
    if (step == 6) state.ConsumerRep = value;
    seq.Report(p->line, value);
    seq.GaugeStep();
  } else if (step == 9 || step == 10) {
    auto* image = reinterpret_cast<uint8_t*>(&state.Blocks.SetupV3xx);
    std::memcpy(image + (step - 9) * kHalf, data, kHalf);
    if (step == 9) {
      seq.GaugeStep();
    } else {
      // The display shows the image for good: once the line lets it (its
      // second half may be the first's duplicate, the read then going back).
      seq.HandOn([&seq, &state, &view] {
        state.DeviceClock = state.Blocks.SetupV3xx.Clock;
        state.CorrectedClock = state.DeviceClock;
        state.ExchangeStep = 11;  // the display may look at the step
        view.ViewCurrentDataV3xx();
        view.SetGaugeProgress(kGaugeMaximum);
        seq.Transf();
        view.SelectLastLogLine();
      });
      return TReplyEnd::Return;
    }
  } else if (step >= 11 && step <= 15) {
    if (Pick(kOperator, state.Language)) view.AddReportLine(ChangeLine(step, data));
  } else if (step >= 16 && step <= 23) {
    if (Pick(kOperator, state.Language)) view.AddReportLine(AlarmLine(step, data));
  } else if (step == 24) {
    seq.Report(kBattery, RecordText(data, 16));
  } else if (step == 25) {
    seq.ReadEnded();
    view.SetDown("adv_reload", false);
    if (view.IsDown("Start")) {
      // This firmware keeps no current-values record the collection could
      // write: the pass a collection starts is a read, and the collection
      // ends saying so rather than look as if it polled on.
      state.ExchangeStep = uint16_t(step + 1);
      seq.Log(kNotCollected);
      view.StopCollection();
      return TReplyEnd::Continue;
    }
  }
  state.ExchangeStep = uint16_t(step + 1);
  return TReplyEnd::Continue;
}

std::string TReadStepsV3xx::ChangeLine(uint16_t step, const uint8_t* r) const {
  const uint8_t code = r[12];
  const std::string when = TimeNormal_adv(platform::LoadLe32(r));
  const std::string now = v3_.DataEditLog ? v3_.DataEditLog(code, platform::LoadLe32(r + 4)) : std::string();
  const std::string before = v3_.DataEditLog ? v3_.DataEditLog(code, platform::LoadLe32(r + 8)) : std::string();
  // The gas properties print the same prefixes and units in every language.
  static const char* const kGas[3][2] = {
      {"        Ro: ", " ) кг/м3"}, {"        Xa: ", " ) %"}, {"        Xy: ", " ) %"}};
  if (step <= 13) return kGas[step - 11][0] + when + " = " + now + " ( " + before + kGas[step - 11][1];
  const uint16_t language = v3_.State().Language;
  const char* prefix = Pick(step == 14 ? kOperator : kAdmin, language);
  const std::string name = v3_.CommentEditLog ? v3_.CommentEditLog(code) : std::string();
  return std::string(prefix ? prefix : "") + when + name + " = " + now + " ( " + before + " )";
}

std::string TReadStepsV3xx::AlarmLine(uint16_t step, const uint8_t* record) const {
  const AlarmStep& a = kAlarms[step - 16];
  const uint8_t* image = ImageBytes(v3_.State());
  const uint16_t semaphore = platform::LoadLe16(image + 126);
  const char* prefix = Pick(a.prefix, v3_.State().Language);
  std::string line = std::string(prefix ? prefix : "") + RecordText(record, 16) + " - " +
                     TUnpackK470701::ViewHMS(platform::LoadLe32(image + a.duration));
  if (semaphore & a.bits) line += "  !";
  return line;
}

}  // namespace setupdesk::sequencer
