// arcpull_0801: the archive library of the 08.01 loggers. It reads each
// module the logger holds (a 07.01 corrector's image) into that corrector's
// folder; the end shows in the status control and the port's Busy flag.
#include "devfeed/FReadBaza0801.h"
#include "platform/SafeCall.h"
#include "registry/LibraryContracts.h"

// The hidden form, made by the first call and kept (the library is never
// unloaded). Exported as data; no caller reads it.
extern "C" {
SUITE_API arcpull0801::TFReadBaza* _FReadBaza = nullptr;
}

namespace {

arcpull0801::TFReadBaza* Form() {
  if (!_FReadBaza) _FReadBaza = new arcpull0801::TFReadBaza();
  return _FReadBaza;
}

}  // namespace

extern "C" SUITE_API void _ReadArhive(const char* folder, TLangvige* catalogue, TLabel* status,
                                      TZerEdeQZ_LK47_08_01* loggerLink) {
  platform::GuardEntry("_ReadArhive", [&] {
    arcpull0801::TFReadBaza* form = Form();
    try {
      form->ReadArhive(folder, catalogue, status, loggerLink);
    } catch (...) {
      form->Stop("Error");  // Busy is cleared, the caller is not left waiting
      throw;
    }
  });
}

extern "C" SUITE_API void _BreakReadArhive() {
  platform::GuardEntry("_BreakReadArhive", [] { Form()->BreakRead(); });
}
