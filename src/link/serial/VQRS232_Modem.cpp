/*
 * Connects the port class to its name finder and to the setup dialog. Settings travel as five
 * table indices: CurrentPortConfig derives them from the live settings, the dialog edits them, and
 * ApplyPortConfig turns them back into driver values.
 */
#include "link/serial/VQRS232_Modem.h"

#include <algorithm>

TVQRS232_Modem::TVQRS232_Modem() : FExistsDevName(std::make_unique<TVQExistsDevName>()) {}

TVQRS232_Modem::~TVQRS232_Modem() = default;

std::vector<std::string>* TVQRS232_Modem::GetDeviceNames(const std::string& kind) {
  return FExistsDevName->GetDevisesNames(kind);
}

TVQPortConfig TVQRS232_Modem::CurrentPortConfig() const {
  TVQPortConfig c;
  c.Speed = 0;
  const uint32_t baud = BaudValue();
  for (int i = 0; i < 15; ++i)
    if (TBaudValue[i] == baud) {
      c.Speed = i;
      break;
    }
  c.DataBits = DataControl()->DataBits();
  c.StopBits = DataControl()->StopBits();
  c.Parity = DataControl()->Parity();
  c.FlowControl = FlowControl();
  return c;
}

void TVQRS232_Modem::ApplyPortConfig(const TVQPortConfig& chosen, TVQBaudRate baudRate) {
  TVQPortConfig c = chosen;
  // The clamp comes before the lookup because Speed indexes the 15 entries of TBaudValue; 20, for
  // example, becomes 14, which is 256000.
  c.Speed = std::clamp<int32_t>(c.Speed, 0, 14);
  c.DataBits = std::clamp<int32_t>(c.DataBits, db4, db8);
  c.StopBits = std::clamp<int32_t>(c.StopBits, sb1, sb2);
  c.Parity = std::clamp<int32_t>(c.Parity, paNone, paSpace);
  c.FlowControl = std::clamp<int32_t>(c.FlowControl, fcNone, fcCustom);
  SetBaudRate(baudRate);
  FPortConfig = c;
  SetBaudValue(TBaudValue[c.Speed]);
  DataControl()->SetDataBits(static_cast<TDataBits>(c.DataBits));
  DataControl()->SetStopBits(static_cast<TStopBits>(c.StopBits));
  DataControl()->SetParity(static_cast<TParity>(c.Parity));
  SetFlowControl(static_cast<TFlowControl>(c.FlowControl));
}

TVQPortConfig* TVQRS232_Modem::ShowSetup(TVQPortConfig* config, TVQBaudRate baudRate) {
  if (GetOpened()) CloseDevice();
  // This is a copy, so a caller may pass the pointer that an earlier ShowSetup returned, although
  // applying the choice overwrites that object.
  const TVQPortConfig start = config ? *config : CurrentPortConfig();
  std::optional<TVQPortConfig> chosen = ShowSetupVQRS232(DeviceName().c_str(), &start);
  TVQPortConfig* result = nullptr;
  if (chosen) {
    ApplyPortConfig(*chosen, config ? baudRate : brCustom);
    // Points to the member, so the caller must not delete it, and the next applied configuration
    // changes what it shows.
    result = &FPortConfig;
  }
  OpenDevice();
  return result;
}
