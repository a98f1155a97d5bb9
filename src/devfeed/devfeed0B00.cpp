// devfeed0B00: the library the type code 0x0Bxx names. It identifies new
// K47 V4 correctors for the registry and hands updates on to devfeed0B01.
#include "devfeed/FDeviceinfo.h"
#include "platform/SafeCall.h"
#include "registry/LibraryContracts.h"

namespace {

// Made by the first call of either entry point and kept while the process
// runs (the library is never unloaded).
TFDeviceinfo* Form() {
  static auto* form = new TFDeviceinfo();
  return form;
}

}  // namespace

extern "C" SUITE_API void _GetDeviceInfo(TDeviceInfoRequest* request, TDllResultEvent done,
                                         TDllResultEvent /*second: not read*/) {
  platform::GuardEntry("_GetDeviceInfo", [&] { Form()->GetDeviceInfo(request, done); });
}

extern "C" SUITE_API void _UpDadaBaza(TR80M_DataDevice* device, TDllResultEvent done,
                                      TDllResultEvent /*error: not read*/) {
  platform::GuardEntry("_UpDadaBaza", [&] { Form()->UpDadaBaza(device, done); });
}

// Stops a running update, identification or walk before it returns; the
// caller still gets its one callback (1, a walk kResultWalkFailed).
extern "C" SUITE_API void _BreakTransmit() {
  platform::GuardEntry("_BreakTransmit", [] { Form()->BreakTransmit(); });
}
