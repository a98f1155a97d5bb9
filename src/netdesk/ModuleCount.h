#pragma once
// Which module folders of a device the tree shows, from the device file's
// AllModulesCounter and the module folders found. A count the desk cannot
// use, and every folder it does not show, is said by the window.
#include <string>

namespace netdesk {

struct TModuleCountCheck {
  int Shown = 0;               // module records shown, from the first slot
  bool CountUnusable = false;  // no whole number from 1 up: every record is shown
  bool CountAboveFound = false;  // a usable count above the folders found
  int NotShown = 0;            // folders found and not shown
};

// countText: the value as the file holds it ("" when missing); records: the
// module records the device holds (at most its slots); folders: every module
// folder found, also those past the slots.
TModuleCountCheck CheckModuleCount(const std::string& countText, int records, int folders);

}  // namespace netdesk
