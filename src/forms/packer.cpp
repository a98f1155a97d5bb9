// The zip library: one window that archives the network database folder.
// The two completion pairs are never called; the window is made at the
// first call, not while the library loads, and kept for the process's life.
#include "forms/zip/TF_packer.h"
#include "platform/SafeCall.h"
#include "registry/LibraryContracts.h"

extern "C" {
SUITE_API forms::TF_packer* _F_packer = nullptr;

SUITE_API void _ShowQZFormZip(int language, void*, void*, const TZipSettings* settings) {
  platform::GuardEntry("_ShowQZFormZip", [&] {
    if (!settings) return;
    if (!_F_packer) _F_packer = new forms::TF_packer(nullptr);
    _F_packer->ShowWith(language, *settings);
  });
}
}
