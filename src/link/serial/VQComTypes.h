#pragma once
// Enumerations and sets of the serial driver. Ordinals and bit places are
// the ones callers store and compare; keep the order.
#include <cstdint>
#include <functional>

#include "link/serial/EnumSet.h"

enum TBaudRate : int32_t {
  br110, br300, br600, br1200, br2400, br4800, br9600, br14400, br19200, br38400, br56000,
  br57600, br115200, br128000, br256000, brCustom
};
enum TDataBits : int32_t { db4, db5, db6, db7, db8 };
enum TParity : int32_t { paNone, paOdd, paEven, paMark, paSpace };
enum TStopBits : int32_t { sb1, sb1p5, sb2 };
enum TFlowControl : int32_t { fcNone, fcCTS, fcDTR, fcSoftware, fcCustom };
enum TFlowSettings : int32_t { fsDisable, fsEnable, fsHandshake, fsToggle };
enum TCommOption : int32_t {
  coAbortOnError, coDiscardNull, coDSRSensitivity, coErrorChar, coParityCheck,
  coTXContinueOnXOff, coLeaveDTROpen
};
using TCommOptions = TSet<TCommOption, uint8_t>;
// Bit places follow the port's comm-event word (deChar bit 0 .. deProv2 bit 12),
// so an event word is taken as the set without translation.
enum TDeviceEvent : int32_t {
  deChar, deFlag, deOutEmpty, deCTS, deDSR, deRLSD, deBreak, deError, deRing, dePrintError,
  deIn80Full, deProv1, deProv2
};
using TDeviceEvents = TSet<TDeviceEvent, uint16_t>;
enum TBreakStatus : int32_t { brClear, brSet };
enum TCommStatusFlag : int32_t {
  csCTSHold, csDTRHold, csRLSDHold, csXOffHold, csXOffSent, csEofSent, csWaitingTX
};
using TCommStatus = TSet<TCommStatusFlag, uint8_t>;

class TVQCustomComm;
using TCommEvent = std::function<void(TVQCustomComm* Sender, TDeviceEvents Events)>;
using TDataEvent = std::function<void(TVQCustomComm* Sender, uint32_t Received)>;
using TCommNotifyEvent = std::function<void(TVQCustomComm* Sender)>;

// Speeds by TBaudRate ordinal (brCustom has none); public for the port setup.
inline constexpr uint32_t TBaudValue[15] = {110,   300,   600,   1200,   2400,   4800,
                                            9600,  14400, 19200, 38400,  56000,  57600,
                                            115200, 128000, 256000};
