#pragma once
// The current-data sheet: a text page describing one module of a corrector
// from one current-data block (identification, configuration, current
// values, deferred gas input, emergency modes, last edits, representatives),
// in English, Russian or Ukrainian. Built as a list of lines and format
// steps, so it can be written into a rich-text view and compared in tests.
#include <cstdint>
#include <string>
#include <vector>

namespace basebrowse {

struct TSheetStep {
  enum TKind { Line, Emphasis, Shrink };
  TKind Kind = Line;
  std::string Text;  // UTF-8, for a line
  bool operator==(const TSheetStep&) const = default;
};
using TSheet = std::vector<TSheetStep>;

// What the sheet reads besides the block.
struct TSheetModule {
  int ModuleNumber = 0;  // the module's entry; only 0 and 1 exist
  uint32_t SerialDevice = 0;
  uint32_t IDDevice = 0;
  uint16_t Version = 0;
  int Language = 0;  // of the edit texts (the viewer's language)
};

// `block` holds `size` bytes of the 1574-byte block; missing bytes read as
// zeros. A module number other than 0 or 1 gives a sheet that says so
// instead of reading another module's entries.
TSheet CurrentDataSheetEN(const uint8_t* block, size_t size, const TSheetModule& module);
TSheet CurrentDataSheetRU(const uint8_t* block, size_t size, const TSheetModule& module);
TSheet CurrentDataSheetUA(const uint8_t* block, size_t size, const TSheetModule& module);

// The sheet as plain lines (steps shown as "<emphasis>" and "<shrink>").
std::vector<std::string> SheetText(const TSheet& sheet);

}  // namespace basebrowse
