/*
 * Joins the modem and the frame slave in both directions: bytes the call delivers through OnData
 * are fed to the slave, and the slave's answers leave through Send.
 */
#include "sim/ModemDevice.h"

#include "link/serial/VQComDrv.h"

namespace sim {

ModemDevice::ModemDevice(std::shared_ptr<InstrumentModel> model, DialScript dial)
    : lines_(std::make_shared<ModemLines>()),
      modem_(pty_.MasterFd(), lines_),
      slave_([this](const uint8_t* data, size_t count) {
        modem_.Send(std::string(reinterpret_cast<const char*>(data), count));
      }) {
  if (model) slave_.AddModel(std::move(model));
  slave_.SetEcho(true);
  modem_.SetDialScript(std::move(dial));
  modem_.OnData = [this](const std::string& bytes) {
    slave_.Feed(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  };
  modem_.Start();
}

ModemDevice::~ModemDevice() {
  // slave_ is destroyed before modem_, and OnData feeds it, so the modem must be stopped here.
  modem_.Stop();
  slave_.Abort();
}

void ModemDevice::Wire(TVQCustomComm& port) { port.SetBackend(std::make_unique<ScriptedLinesBackend>(lines_)); }

}  // namespace sim
