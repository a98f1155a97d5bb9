// devfeed0C00: the library the type codes 0x0Cxx name. It walks an
// adapter's entries as K47 V4 correctors: registers each and reads its
// archive copy into the 0B01 tables; empty and 07.01 entries are skipped.
// The walk ends in one callback: 10 when every entry was read, else
// kResultWalkFailed with the entries read and not read on the status.
#include "devfeed/AdapterWalk.h"
#include "devfeed/FK47_0B01_UpDateBaza.h"
#include "platform/SafeCall.h"
#include "registry/LibraryContracts.h"

extern "C" {
SUITE_API TAdapterWalk* _Fdevfeed0c00Deviceinfo = nullptr;
SUITE_API TFK47_0B01_UpDateBaza* _FUpdatabaza0c00 = nullptr;
}

namespace {

TAdapterWalk* Form() {
  if (!_FUpdatabaza0c00) _FUpdatabaza0c00 = new TFK47_0B01_UpDateBaza();
  if (!_Fdevfeed0c00Deviceinfo) _Fdevfeed0c00Deviceinfo = new TAdapterWalk(kWalk0C00, *_FUpdatabaza0c00);
  return _Fdevfeed0c00Deviceinfo;
}

}  // namespace

extern "C" SUITE_API void _GetDeviceInfo(TDeviceInfoRequest* request, TDllResultEvent done,
                                         TDllResultEvent /*second: not read*/) {
  TAdapterWalk::GetDeviceInfoEntry(Form(), request, done);
}

// Stops a running walk and the module update under it before it returns:
// the port is the caller's again. The walk reports kResultWalkFailed.
extern "C" SUITE_API void _BreakTransmit() {
  platform::GuardEntry("_BreakTransmit", [] {
    if (_Fdevfeed0c00Deviceinfo) _Fdevfeed0c00Deviceinfo->BreakTransmit();
  });
}
