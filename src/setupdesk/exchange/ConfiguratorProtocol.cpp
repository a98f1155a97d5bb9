/*
 * Puts the link and the protocol component into the configurator's fixed starting state and hands
 * the protocol the link's address.
 */
#include "setupdesk/exchange/ConfiguratorProtocol.h"

#include "link/protocol/ZerEdeQZ_K47.h"
#include "setupdesk/exchange/NewTCPCom.h"

namespace setupdesk {

void ApplyProtocolSettings(TZerEdeQZ_K47& protocol, TNewTCPCom& link) {
  link.SetCommNet(kDefaultPortName);
  // The speed is set as a constant, as a number and again in WorkType below, so change all three
  // together.
  link.SetBaudRate(br9600);
  link.SetBaudValue(9600);
  // The configurator's frames are never preceded by the adapter probe.
  link.ReceiveTestDone = true;
  protocol.SetDeviceComm(&link);
  protocol.SetMasterNetAddress(kMasterAddress);
  protocol.SetSlaveNetAddress(kCorrectorAddress);
  protocol.WorkType = wtNet9600;
  protocol.Receiving_back = true;
  protocol.SetTimeOut(kAnswerTimeOut);
  protocol.SetTimePackage(kSendDelay);
  protocol.Repetition = true;
  protocol.NullByteEnabled = false;
}

}  // namespace setupdesk
