// devfeed0B01: updates the archive tables of a K47 V4 corrector (type
// 0x0B01) over the caller's link. The entry points only start the work; the
// hidden form reports the end through one of the caller's callbacks.
#include "devfeed/FK47_0B01_UpDateBaza.h"
#include "platform/SafeCall.h"
#include "registry/LibraryContracts.h"

namespace {

// Made by the first call and kept while the process runs (the library is
// never unloaded).
TFK47_0B01_UpDateBaza* Form() {
  static auto* form = new TFK47_0B01_UpDateBaza();
  return form;
}

}  // namespace

extern "C" SUITE_API void _UpDadaBaza(TR80M_DataDevice* device, TDllResultEvent done,
                                      TDllResultEvent error) {
  platform::GuardEntry("_UpDadaBaza", [&] {
    TFK47_0B01_UpDateBaza* form = Form();
    try {
      form->UpDadaBaza(device, done, error);
    } catch (...) {
      form->Finish(false);  // the caller still gets its one callback
      throw;
    }
  });
}

// Stops a running update as a failed one: the protocol stops, the rows
// written so far stay, and the caller's error callback gets 1.
extern "C" SUITE_API void _BreakTransmit() {
  platform::GuardEntry("_BreakTransmit", [] { Form()->Finish(false); });
}
