// The identification answer and its dispatch by device type, the module
// count and the repetition notice.
#include "link/protocol/ZerEdeQZ_K47.h"
#include "platform/Convert.h"
#include "platform/FormatSettings.h"
#include "platform/WallClock.h"
#include "setupdesk/sequencer/Sequencer.h"

namespace setupdesk::sequencer {

namespace {
constexpr Text3 kFound{"        Found ", "        Найден ", "        Знайден  "};
constexpr Text3 kFactoryNumber{"  зав. номер №0", "  зав. номер №0", "  фабр. номер №0"};
constexpr Text3 kIdentifier{"        Identificator: ", "        Идентификатор: ", "        Iдентифiкатор: "};
constexpr Text3 kStop{"        Stopped! Not supported ", "        Чтение остановлено! Не поддерживается.",
                      "        Читання припинено!  Не підтримуться."};
constexpr Text3 kDevice{nullptr, "        Найден  Корректор газа K47. зав. номер №0",
                        "        Знайден  Корректор газу K47. фабр. номер №0"};
constexpr Text3 kReading{"        Reading...  ", "        Выполняется  чтение данных...  ",
                         "        Викон. читання данних...  "};
constexpr const char* kV3xxStopLine = "        ------------------------";
constexpr Text3 kRepeat{" repeat network ", " повтор сетевого запроса ", " повтор запиту "};

constexpr Text3 kOtherCorrector{" Another instrument answers, the collection is stopped: read ",
                                " Отвечает другой прибор, сбор данных остановлен: прочитан ",
                                " Відповідає інший прилад, збір даних зупинено: прочитано "};
constexpr Text3 kAnswers{", answers ", ", отвечает ", ", відповідає "};

std::string Signed(uint32_t value) { return std::to_string(static_cast<int32_t>(value)); }

// An instrument as the identification names it: its kind, firmware and serial.
std::string Named(const SIDDevice& id) {
  const char* kind = id.TypeDevice == kTypeR80              ? "R80"
                     : id.TypeDevice == kTypeR80M           ? "R80M"
                     : id.TypeDevice == kTypeCorrectorV3xx  ? "K47 ver. < 4.xx"
                     : id.TypeDevice == kTypeCorrector4xx   ? "K47"
                                                            : "???????????";
  return std::string(kind) + " v." + platform::FloatToStrFixed(id.VersionDevice / 100.0L, 8, 2) + " №" +
         Signed(id.SerialDevice);
}
}  // namespace

bool TSequencer::ConfirmCollectionIdentity(const SIDDevice& id) {
  if (!identityToConfirm_ || !view_.IsDown("Start")) return false;
  identityToConfirm_ = false;
  const SIDDevice& read = state_.DeviceIdentity;
  if (id.TypeDevice == read.TypeDevice && id.SerialDevice == read.SerialDevice) {
    state_.ExchangeStep = 10;  // the poll
    Transf();
    return true;
  }
  // Another instrument's answers are no figures of this one: nothing of them
  // is written, and the collection ends saying who was read and who answers.
  const char* answers = Pick(kAnswers, state_.Language);
  Log(kOtherCorrector, Named(read) + (answers ? answers : "") + Named(id));
  state_.ExchangeStep = kIdleStep;
  lineLost_ = false;
  view_.StopCollection();
  view_.SelectLastLogLine();
  return true;
}

void TSequencer::ReceivedIDDevice(const SIDDevice& id) {
  if (ConfirmCollectionIdentity(id)) return;
  view_.SetVisible("Panel10", false);
  view_.SetEnabled("adv_port", false);
  view_.SetDown("SpeedButton8", false);

  const uint16_t type = id.TypeDevice;
  const uint16_t language = state_.Language;
  std::string name = "???????????";
  const char* stop = Pick(kStop, language);
  if (type == kTypeR80) {
    name = "R80";
  } else if (type == kTypeR80M) {
    name = "R80M";
  } else if (type == kTypeCorrectorV3xx) {
    name = "K47 ver. < 4.xx";
    stop = kV3xxStopLine;
  }
  const std::string identifier =
      Signed(id.IDDevice) + " v." + platform::FloatToStrFixed(id.VersionDevice / 100.0L, 8, 2);
  const std::string factory = Signed(id.SerialDevice);
  if (type != kTypeCorrector4xx && language <= 2) {
    Report(kFound, name + Pick(kFactoryNumber, language) + factory);
    Report(kIdentifier, identifier);
    view_.AddReportLine(stop);
  }
  if (type == kTypeR80 || type == kTypeR80M) return;

  view_.ClearReport();
  if (language == 1 || language == 2) Report(kDevice, factory);
  Report(kIdentifier, identifier);
  Report(kReading);

  state_.DeviceIdentity.IDDevice = id.IDDevice;
  state_.DeviceIdentity.SerialDevice = id.SerialDevice;
  state_.DeviceIdentity.TypeDevice = id.TypeDevice;
  state_.DeviceIdentity.VersionDevice = id.VersionDevice;
  state_.DeviceIdentity.ConditionDevice = id.ConditionDevice;

  if (type == kTypeCorrectorV3xx) {
    view_.ClearReport();
    state_.ExchangeStep = 2;
    if (TransfV3xx) TransfV3xx();
    return;
  }
  // A type that is not a two-module corrector gets a module count of 0 from
  // the protocol and the read ends there.
  state_.ExchangeStep = 1;
  Transf();
}

void TSequencer::ReceiveModuleCounter(int count) {
  if (count == 1) {
    state_.ExchangeStep = 2;
    view_.SetEnabled("SelectDev2", false);
    view_.SetDown("SelectDev1", true);
    state_.ModuleIndex = 0;
    state_.BusModule = 0;
    Transf();
  } else if (count == 2) {
    state_.ExchangeStep = 2;
    view_.SetEnabled("SelectDev2", true);
    Transf();
  } else if (count != 0) {
    Transf();  // asks for the count again
  } else {
    view_.AddLogLine(" модулей не найдено ");
    view_.SelectLastLogLine();
    state_.ExchangeStep = kIdleStep;
  }
}

void TSequencer::Repetition(int) {
  if (const char* text = Pick(kRepeat, state_.Language))
    view_.SetStatusText(platform::DateTimeToStr(platform::Now()) + text);
}

}  // namespace setupdesk::sequencer
