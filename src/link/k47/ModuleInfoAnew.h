#pragma once
// Whether an adapter's or a logger's module-information answer can repeat
// the one taken before it. An entry that holds a module carries that
// corrector's own serial, identity and image address, so the information
// of the next entry asked is never the bytes of the entry before's: a frame
// of them on its request is the entry before's duplicate (an instrument
// that answers twice), never that entry's answer, even where the entry's
// own answer is lost and nothing comes to show it (see
// TZerEdeQZ::ExpectAnswerAnew). An empty or erased entry answers blank
// bytes, and the next empty one the same: none is said after it. Where
// entries do repeat after all (one answered the bytes of another), the
// walk stops saying so until it starts again from entry 0, as a log whose
// records repeat does.
#include <cstddef>
#include <cstdint>
#include <vector>

class TModuleInfoAnew {
 public:
  // Entry `entry` is about to be asked: true where its answer never repeats
  // the information taken last (of another entry, holding a module).
  bool Differs(uint8_t entry);
  // The information of entry `entry` was taken.
  void Took(uint8_t entry, const void* info, size_t length);

 private:
  int entry_ = -1;
  std::vector<uint8_t> info_;
  bool repeats_ = false;
};
