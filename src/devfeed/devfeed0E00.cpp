// devfeed0E00: the library the type codes 0x0Exx name, the K47A adapters.
// It walks the adapter's entries for the logger-connection dialog: K47 V4
// entries are registered and their archive copies read into the 0B01
// tables, 07.01 entries read into the 07.01 tables. The walk ends in one
// callback: 10 when every entry was read, else kResultWalkFailed with the
// entries read and not read on the status.
#include "devfeed/AdapterWalk.h"
#include "devfeed/FK47_0B01_UpDateBaza.h"
#include "platform/SafeCall.h"
#include "registry/LibraryContracts.h"

// The two hidden forms, made by the first call and kept while the process
// runs (the library is never unloaded). Exported as data; no caller reads them.
extern "C" {
SUITE_API TAdapterWalk* _FDeviceinfo = nullptr;
SUITE_API TFK47_0B01_UpDateBaza* _FUpdatabaza0E00 = nullptr;
}

namespace {

TAdapterWalk* Form() {
  if (!_FUpdatabaza0E00) _FUpdatabaza0E00 = new TFK47_0B01_UpDateBaza();
  if (!_FDeviceinfo) _FDeviceinfo = new TAdapterWalk(kWalk0E00, *_FUpdatabaza0E00);
  return _FDeviceinfo;
}

}  // namespace

extern "C" SUITE_API void _GetDeviceInfo(TDeviceInfoRequest* request, TDllResultEvent done,
                                         TDllResultEvent /*second: not read*/) {
  TAdapterWalk::GetDeviceInfoEntry(Form(), request, done);
}

// Stops a running walk, the module update or image read under it included,
// before it returns: the port is the caller's again. The walk reports
// kResultWalkFailed.
extern "C" SUITE_API void _BreakTransmit() {
  platform::GuardEntry("_BreakTransmit", [] {
    if (_FDeviceinfo) _FDeviceinfo->BreakTransmit();
  });
}
