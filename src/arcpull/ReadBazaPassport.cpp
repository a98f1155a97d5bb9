// The first steps of a 07.01 read: the identification and serial check,
// the passport (copied until the sensor serial number is known) and the
// corrections block, into the device folder's K47Reestr.ini.
#include <QLabel>

#include "arcpull/TFReadBaza.h"
#include "arcpull/UnpackK470701.h"
#include "platform/ByteOrder.h"
#include "platform/IniFile.h"
#include "registry/DeviceText.h"
#include "registry/TableFaultTexts.h"

namespace {

constexpr const char kSectionInfo[] = "DeviceInfo";

// A text field of an answer: from `offset` to its first NUL, never past
// the answer's end (a field without a NUL runs on into the next one).
std::string AnswerText(std::span<const uint8_t> data, size_t offset) {
  if (offset >= data.size()) return {};
  return library::SanitizedDeviceText(reinterpret_cast<const char*>(data.data() + offset),
                                      data.size() - offset);
}

}  // namespace

void TFReadBaza::ZerEdeQZ1ReceivedIDDevice(const SIDDevice* id) {
  if (!running_ || hangingUp_ || !id) return;
  const std::string expected = Reestr->ReadString(kSectionInfo, "SerialDevice", CatalogueText(7));
  const std::string answered = std::to_string(id->SerialDevice);
  if (answered != expected) {
    // Another corrector on the address: nothing is written, and the read
    // is wound up before the caller hears of it.
    EndRead();
    ZerEdeQZ1.SetRepetitionCounter(0);
    ShowStatus(CatalogueText(339) + " №" + expected + " №" + answered);
    ErrorEvent(kResultError);
    return;
  }
  // From here on the line is known again after every repetition.
  serial_ = id->SerialDevice;
  LineRecheck.Arm(TLineRecheck::Identification(id->IDDevice, id->SerialDevice),
                  [this](const TLineFound& found) { AnotherOnTheLine(found.Serial); });
  ReadSensorSerial();
}

void TFReadBaza::AnotherOnTheLine(uint32_t serial) {
  if (!running_ || hangingUp_) return;
  EndRead();
  ZerEdeQZ1.SetRepetitionCounter(0);
  ShowStatus(library::OtherDeviceText(serial, serial_));
  ErrorEvent(kResultError);
}

void TFReadBaza::ReadSensorSerial() {
  if (Reestr->ReadInteger(kSectionInfo, "SerialSensorPressure", 0) != 0) {
    ReadCorrections();
    return;
  }
  if (Stopped()) return;
  Ask(TMemory::Flash, 436, 8, &TFReadBaza::ReceiveSensorSerial);
  ShowStatus(Progress() + " 0% " + kTextDeviceInfo);
}

void TFReadBaza::ReceiveSensorSerial(std::span<const uint8_t> data) {
  WriteRegistryKeys({{"SerialSensorPressure", std::to_string(static_cast<int32_t>(platform::LoadLe32(data.data())))},
                     {"DN", std::to_string(platform::LoadLe16(data.data() + 4))}});
  ReadNameFirm();
}

void TFReadBaza::ReadNameFirm() {
  if (Stopped()) return;
  Ask(TMemory::Flash, 444, 80, &TFReadBaza::ReceiveNameFirm);
  ShowStatus(Progress() + " 10% " + kTextDeviceInfo + " ");
}

void TFReadBaza::ReceiveNameFirm(std::span<const uint8_t> data) {
  WriteRegistryKeys({{"NameFirm", AnswerText(data, 0)}});
  ReadAddressFirm();
}

void TFReadBaza::ReadAddressFirm() {
  if (Stopped()) return;
  Ask(TMemory::Flash, 524, 80, &TFReadBaza::ReceiveAddressFirm);
  ShowStatus(Progress() + " 55% " + kTextDeviceInfo + " ");
}

void TFReadBaza::ReceiveAddressFirm(std::span<const uint8_t> data) {
  WriteRegistryKeys({{"AddressFirm", AnswerText(data, 0)}});
  ReadNames();
}

void TFReadBaza::ReadNames() {
  if (Stopped()) return;
  Ask(TMemory::Flash, 604, 80, &TFReadBaza::ReceiveNames);
  ShowStatus(std::string(" 80% ") + kTextDeviceInfo + " ");
}

void TFReadBaza::ReceiveNames(std::span<const uint8_t> data) {
  WriteRegistryKeys(
      {{"NameBoss", AnswerText(data, 0)}, {"NameUser", AnswerText(data, 20)}, {"NameFlowMeter", AnswerText(data, 40)}});
  ReadCorrections();
}

void TFReadBaza::ReadCorrections() {
  if (Stopped()) return;
  Ask(TMemory::Flash, 684, 70, &TFReadBaza::ReceiveCorrections);
  ShowStatus(std::string(" 0% ") + kTextCorrections + " ");
}

std::vector<std::pair<std::string, std::string>> TFReadBaza::CorrectionKeys(
    std::span<const uint8_t> block, TUnpackK470701& unpacker, const TDateTimeQZ& clock) {
  static const char* const kPrefixes[5] = {"Ro", "Xa", "Xy", "LastEditAdmin", "LastEditOperator"};
  std::vector<std::pair<std::string, std::string>> keys;
  for (size_t r = 0; r < 5 && (r + 1) * 14 <= block.size(); ++r) {
    const auto record = SFormatEdit_K470701::Read(block.subspan(r * 14, 14));
    if (!record) continue;
    const std::string prefix = kPrefixes[r];
    SDeviceDateTime dt{};
    clock.SecToDateTime(&record->DATE, &dt);
    keys.push_back({prefix + "1", clock.DateTimeToText(dt)});
    // The gas values read as their code says; the last changes as numbers.
    const bool gas = r < 3;
    keys.push_back({prefix + "2", gas ? unpacker.DataEditLog(record->CodeEdit, record->DataNew)
                                      : std::to_string(record->DataNew)});
    keys.push_back({prefix + "3", gas ? unpacker.DataEditLog(record->CodeEdit, record->DataOld)
                                      : std::to_string(record->DataOld)});
    keys.push_back({prefix + "4", std::to_string(record->CodeEdit)});
    keys.push_back({prefix + "5", std::to_string(record->FreeByte)});
  }
  return keys;
}

void TFReadBaza::ReceiveCorrections(std::span<const uint8_t> data) {
  std::string lastOperatorDate;
  const auto keys = CorrectionKeys(data, *Unpacker, DateTimeQZ1);
  for (const auto& [key, value] : keys)
    if (key == "LastEditOperator1") lastOperatorDate = value;
  WriteRegistryKeys(keys);
  ShowStatus(lastOperatorDate + " 100% " + kTextCorrections + " ");
  ReadCurrent1();
}
