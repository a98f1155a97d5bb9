#pragma once
// How the configurator's window sets up its protocol component and link:
// corrector 201 from master 240 at 9600 bd, the request echoed, a 1000 ms
// answer time-out, 5 ms send delay, repetitions on; frames go out through
// the link's packet transmit with no wake-up byte and no IrDA receive test
// before them.
#include <cstdint>

class TZerEdeQZ_K47;
class TNewTCPCom;

namespace setupdesk {

constexpr uint8_t kMasterAddress = 240;
constexpr uint8_t kCorrectorAddress = 201;
constexpr int kAnswerTimeOut = 1000;
constexpr int kSendDelay = 5;
// The link's design-time port.
constexpr const char* kDefaultPortName = "COM2";
// The configurator's gateway port.
constexpr int kGatewayPort = 7778;

// The window's settings of the protocol component on `link`.
void ApplyProtocolSettings(TZerEdeQZ_K47& protocol, TNewTCPCom& link);

}  // namespace setupdesk
