#pragma once
// TVQRS232_Modem: the one port class of the suite. Every program and library
// creates its ports as this class; it carries all settings and events of the
// serial driver and the modem layer, a port-name finder and the port-setup
// dialog for its own settings.
#include <memory>
#include <string>
#include <vector>

#include "link/serial/VQComModem.h"
#include "link/serial/VQExistsDevName.h"
#include "link/serial/VQRS232_Setup.h"

using TVQBaudRate = TBaudRate;

class TVQRS232_Modem : public TVQCustomModem {
 public:
  TVQRS232_Modem();
  ~TVQRS232_Modem() override;

  // The finder's names containing kind (owned by the finder).
  std::vector<std::string>* GetDeviceNames(const std::string& kind);
  // Closes the port, shows the setup dialog (from config, or from the
  // current settings when config is null), applies an OK'd choice and opens
  // the port again in every case. The kept choice on OK, null on Cancel.
  TVQPortConfig* ShowSetup(TVQPortConfig* config, TVQBaudRate baudRate);
  // Applies five setup indices (each kept inside its table).
  void ApplyPortConfig(const TVQPortConfig& config, TVQBaudRate baudRate);
  // The indices the current settings give (speed 0 when not in TBaudValue).
  TVQPortConfig CurrentPortConfig() const;

  const TVQPortConfig& PortConfig() const { return FPortConfig; }
  TVQExistsDevName* ExistsDevName() { return FExistsDevName.get(); }

 private:
  TVQPortConfig FPortConfig;
  std::unique_ptr<TVQExistsDevName> FExistsDevName;
};
