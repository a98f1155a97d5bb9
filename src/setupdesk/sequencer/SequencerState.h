#pragma once
// The exchange sequencer's state: the fields of the configurator's window
// that the sequencer, the window and the reports share (the window derives
// from this struct, so they read as the window's own fields). Step groups
// keep their own working state in their own objects.
#include <cstdint>
#include <string>

#include "link/protocol/SIDDevice.h"
#include "setupdesk/exchange/CorrectorImages.h"
#include "setupdesk/sequencer/SettingsWriteTally.h"

namespace setupdesk::sequencer {

// Values of ExchangeStep with a meaning of their own.
constexpr uint16_t kIdleStep = 0xFFFF;      // Transf sends nothing
constexpr uint16_t kStayStep = 22;          // Transf sends nothing and keeps the step
constexpr uint16_t kReadDoneStep = 55555;   // the last read answer is handled; Transf makes it idle

// Device types of the identification answer.
constexpr uint16_t kTypeCorrector4xx = 0x0B01;
constexpr uint16_t kTypeCorrectorV3xx = 0x0701;
constexpr uint16_t kTypeR80 = 0x1000;
constexpr uint16_t kTypeR80M = 0x1400;

struct TSequencerState {
  // The current step; 0 when the program starts, kIdleStep when idle.
  uint16_t ExchangeStep = 0;
  // 0 English, 1 Russian, 2 Ukrainian: picks every text of the exchange.
  uint16_t Language = 0;
  // The measuring module (0 or 1) whose flash records and settings the steps
  // address; BusModule is the module byte of the write frames and is always
  // set with it, to the same value.
  uint8_t ModuleIndex = 0;
  uint8_t BusModule = 0;
  // The last identification answer: DeviceType (TypeDevice), FirmwareVersion
  // in hundredths (VersionDevice), Identifier (IDDevice), FactoryNumber
  // (SerialDevice), DeviceCondition (ConditionDevice).
  SIDDevice DeviceIdentity{};
  // A complete read has been shown (set by the display at the end of a read,
  // cleared by the module buttons); writes need it.
  bool DeviceDataRead = false;
  // Device seconds since 2000-01-01, set from the corrector's clock by the
  // read and advanced every second by the window; CorrectedClock adds the
  // operator's correction.
  uint32_t DeviceClock = 0;
  uint32_t CorrectedClock = 0;
  // The password of the write frames, taken afresh from the password edit
  // before each request; 0 until a password is typed.
  uint32_t AccessPassword = 0;

  // The images of the corrector's flash records and RAM blocks.
  CorrectorImages Blocks;
  // The settings write's count of what it sent and left, and of the entries
  // the window refused and put back before it (the window counts those).
  SettingsWriteTally WriteTally;
  // Passport texts kept besides their edits.
  std::string SupplierRep;
  std::string ConsumerRep;

  uint16_t DeviceType() const { return DeviceIdentity.TypeDevice; }
  uint16_t FirmwareVersion() const { return DeviceIdentity.VersionDevice; }
  uint32_t Identifier() const { return DeviceIdentity.IDDevice; }
  uint32_t FactoryNumber() const { return DeviceIdentity.SerialDevice; }
  uint16_t DeviceCondition() const { return DeviceIdentity.ConditionDevice; }
};

}  // namespace setupdesk::sequencer
