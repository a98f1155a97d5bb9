// One source for every stand-in library; STUB_LIBRARY names the library and
// the STUB_* switches pick its entry points (see StubControl.h).
#include <QCoreApplication>
#include <QMetaObject>

#include <cstdio>
#include <sstream>

#include "platform/SafeCall.h"
#include "platform/TextUtil.h"
#include "registry/R80M_DataDevice.h"
#include "registry/R80M_DataModule.h"
#include "stubs/StubControl.h"

namespace {

// Appends one line to this library's calls file, opening and closing it each time, so the line has
// left the stdio buffer when the call returns. With no control folder, nothing is recorded.
void Record(const std::string& line) {
  const std::string dir = stubs::ControlDir();
  if (dir.empty()) return;
  if (FILE* f = std::fopen(stubs::CallsFile(dir, STUB_LIBRARY).c_str(), "a")) {
    std::fputs((line + "\n").c_str(), f);
    std::fclose(f);
  }
}

// The answer script is read afresh on every call, so a test can change it between calls. The "="
// in the prefix keeps a name from matching a longer one, and the last matching line wins.
// "_UpDadaBaza=error 5" yields "error 5"; nothing after the "=" yields an empty script, which
// replaces the fallback too.
std::string ScriptFor(const char* entryName, const char* fallback) {
  const std::string dir = stubs::ControlDir();
  std::string steps = fallback;
  if (dir.empty()) return steps;
  const std::string prefix = std::string(entryName) + "=";
  for (const std::string& line : stubs::ReadLines(stubs::ScriptFile(dir, STUB_LIBRARY)))
    if (line.rfind(prefix, 0) == 0) steps = line.substr(prefix.size());
  return steps;
}

// Runs the answer script of one call with the pairs the entry point got.
[[maybe_unused]] void Answer(const char* entryName, const char* fallback, TDllResultEvent first,
            TDllResultEvent second) {
  // Steps run in script order, but late ones only post their call. With "done 10 late,error 3" the
  // second pair gets 3 at once, and the first gets 10 when the event loop runs.
  for (const std::string& step : platform::Split(ScriptFor(entryName, fallback), ',')) {
    std::istringstream words(step);
    std::string which, late;
    int code = 0;
    words >> which;
    if (which.empty() || which == "never") continue;
    // Missing words keep their defaults: "done" alone answers 0 at once. "late" is seen only after
    // a number, because "done late" fails at the number, leaving code 0 and the delay unread.
    words >> code >> late;
    // Any word but "error" picks the first pair, "done" being just the usual one.
    const TDllResultEvent pair = which == "error" ? second : first;
    // Only the low eight bits reach the callback: 266 arrives as 10.
    const auto byte = static_cast<std::uint8_t>(code);
    if (late == "late" && QCoreApplication::instance()) {
      // The queued call runs on the application object's thread after the entry point has
      // returned, so pair and byte are captured by value. This library must still be loaded then,
      // as the lambda's code lives in it.
      QMetaObject::invokeMethod(
          QCoreApplication::instance(), [pair, byte] { pair(byte); }, Qt::QueuedConnection);
    } else {
      pair(byte);
    }
  }
}

using stubs::LogText;
using stubs::PairText;
using stubs::PointerText;
using stubs::SelectionText;

}  // namespace

#ifdef STUB_ARCPULL_0701
// The real library's form pointers, exported under the same names; the
// stand-in has no forms.
extern "C" {
SUITE_API void* _FReadBaza = nullptr;
SUITE_API void* _FViewBaza = nullptr;
SUITE_API void* _FprView = nullptr;
SUITE_API void* _FGraf = nullptr;
}

extern "C" SUITE_API void _ReadArhive(const char* deviceFolder, TLangvige* catalogue,
                                      TLabel* status, TNewDevCom* link, TDllResultEvent done,
                                      TDllResultEvent error) {
  platform::GuardEntry("_ReadArhive", [&] {
    // Recorded before answering, so the call is already in the file when a callback runs. A null
    // folder is logged like an empty one.
    Record(std::string("_ReadArhive folder=") + LogText(deviceFolder ? deviceFolder : "") +
           " catalogue=" + PointerText(catalogue) + " status=" + PointerText(status) +
           " link=" + PointerText(link) + " done=" + PairText(done) + " error=" + PairText(error));
    Answer("_ReadArhive", "done 0 late", done, error);
  });
}

extern "C" SUITE_API void _ViewArhive(const char* deviceFolder, TLangvige* catalogue,
                                      TLabel* status) {
  // There is no result pair here, so the call is only recorded and no script is consulted.
  platform::GuardEntry("_ViewArhive", [&] {
    Record(std::string("_ViewArhive folder=") + LogText(deviceFolder ? deviceFolder : "") +
           " catalogue=" + PointerText(catalogue) + " status=" + PointerText(status));
  });
}
#endif

#ifdef STUB_ARCPULL_0701
extern "C" SUITE_API void _BreakReadArhive() {
  // Only leaves a record: a late answer already posted by _ReadArhive still arrives.
  platform::GuardEntry("_BreakReadArhive", [] { Record("_BreakReadArhive"); });
}
#endif

#ifdef STUB_GET_DEVICE_INFO
extern "C" SUITE_API void _GetDeviceInfo(TDeviceInfoRequest* request, TDllResultEvent done,
                                         TDllResultEvent second) {
  platform::GuardEntry("_GetDeviceInfo", [&] {
    std::string line = "_GetDeviceInfo request=" + PointerText(request);
    // The fields are logged only for a non-null request; a null one still gets its line and its
    // answer.
    if (request) {
      line += " base=" + LogText(request->BaseFolder) +
              " entries=" + std::to_string(request->EntryCount) +
              " through=" + std::to_string(request->ThroughAdapter) +
              " language=" + std::to_string(request->Language) +
              " port=" + std::to_string(request->PortNumber) +
              " address=" + std::to_string(request->NetAddress) +
              " timeout=" + std::to_string(request->ReadDataTimeOut);
    }
    Record(line + " done=" + PairText(done) + " second=" + PairText(second));
    // Unless scripted otherwise, the first pair gets 10 here, where the other answering entry
    // points default to 0.
    Answer("_GetDeviceInfo", "done 10 late", done, second);
  });
}
#endif

#ifdef STUB_UP_DADA_BAZA
extern "C" SUITE_API void _UpDadaBaza(TR80M_DataDevice* device, TDllResultEvent done,
                                      TDllResultEvent error) {
  platform::GuardEntry("_UpDadaBaza", [&] {
    std::string line = "_UpDadaBaza device=" + PointerText(device);
    if (device) {
      line += " folder=" + LogText(device->DeviceFolder) + " serial=" +
              LogText(device->SerialText) + " link=" + PointerText(device->DevCom) +
              " language=" + std::to_string(device->Language);
    }
    Record(line + " done=" + PairText(done) + " error=" + PairText(error));
    // A null device is answered in the same way, since the script does not depend on the
    // arguments.
    Answer("_UpDadaBaza", "done 0 late", done, error);
  });
}
#endif

#ifdef STUB_BREAK_TRANSMIT
extern "C" SUITE_API void _BreakTransmit() {
  platform::GuardEntry("_BreakTransmit", [] { Record("_BreakTransmit"); });
}
#endif




// The real libraries export their hidden forms as data; the stand-ins export
// the same names.
#ifdef STUB_DATA_FORMS_0E00
extern "C" {
SUITE_API void* _FDeviceinfo = nullptr;
SUITE_API void* _FUpdatabaza0E00 = nullptr;
}
#endif
