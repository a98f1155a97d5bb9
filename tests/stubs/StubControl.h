#pragma once
// Stand-in libraries for tests: each is built under the real file name into
// the test folder ${CMAKE_BINARY_DIR}/stubs (never into bin), exports exactly
// the entry points of the real library, records every call and answers as the
// test says. Control runs through files, so it works in the test process and
// in a program the test starts:
//
//   SUITE_STUB_DIR=<folder>      where the stubs read scripts and write logs
//                                (unset: no log, default answers)
//   <folder>/<library>.calls     one line per call, appended:
//                                "<entry> key=value key=value ..."
//   <folder>/<library>.script    lines "<entry>=<steps>", read at every call
//
// Steps are comma-separated and run in order:
//   done <code>          call the first pair (done / finished) with <code>
//   error <code>         call the second pair (error / second) with <code>
//   ... late             the same, but after the entry point has returned
//                        (posted to the Qt event loop of the calling thread)
//   never                call nothing
// So "done 0" answers at once, "error 1 late" fails later, "done 0, done 0"
// answers twice, "done 0, done 0, done 10 late" is an adapter walk over two
// devices. Without a script line an entry answers as the real library's
// usual road does: _ReadArhive of arcpull_0701 and _UpDadaBaza "done 0 late",
// _GetDeviceInfo "done 10 late"; all
// others call nothing.
//
// Pointers are logged as "0x<hex>" ("0" for null), a pair as
// "<function>/<context>"; texts as they are, line breaks written "\n".
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "registry/LibraryContracts.h"

namespace stubs {

inline std::string PointerText(const void* p) {
  if (!p) return "0";
  char buf[32];
  std::snprintf(buf, sizeof buf, "0x%llx",
                static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(p)));
  return buf;
}

inline std::string PairText(const TDllResultEvent& e) {
  return PointerText(reinterpret_cast<const void*>(e.Function)) + "/" + PointerText(e.Context);
}

inline std::string LogText(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '\n') out += "\\n";
    else if (c == '\r') out += "\\r";
    else out += c;
  }
  return out;
}

inline std::string SelectionText(const TPrintSelection* s) {
  if (!s) return "0";
  std::ostringstream o;
  o << s->Kind << ',' << s->PrintType << ',' << s->StartYear << ',' << s->StartMonth << ','
    << s->StartDay << ',' << s->EndYear << ',' << s->EndMonth << ',' << s->EndDay;
  return o.str();
}

inline std::string ControlDir() {
  const char* dir = std::getenv("SUITE_STUB_DIR");
  return dir ? dir : "";
}

inline std::string CallsFile(const std::string& dir, const std::string& library) {
  return dir + "/" + library + ".calls";
}
inline std::string ScriptFile(const std::string& dir, const std::string& library) {
  return dir + "/" + library + ".script";
}

inline std::vector<std::string> ReadLines(const std::string& path) {
  std::vector<std::string> lines;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// --- for tests ------------------------------------------------------------

// Calls recorded by `library` in the control folder, oldest first.
inline std::vector<std::string> Calls(const std::string& library) {
  return ReadLines(CallsFile(ControlDir(), library));
}

inline void ClearCalls(const std::string& library) {
  std::remove(CallsFile(ControlDir(), library).c_str());
}

// Sets the answer of `entryName` in `library` (replacing an earlier one).
inline void Script(const std::string& library, const std::string& entryName,
                   const std::string& steps) {
  const std::string path = ScriptFile(ControlDir(), library);
  std::vector<std::string> kept;
  for (const std::string& line : ReadLines(path))
    if (line.rfind(entryName + "=", 0) != 0) kept.push_back(line);
  kept.push_back(entryName + "=" + steps);
  std::ofstream out(path, std::ios::trunc);
  for (const std::string& line : kept) out << line << '\n';
}

inline void ClearScript(const std::string& library) {
  std::remove(ScriptFile(ControlDir(), library).c_str());
}

}  // namespace stubs
