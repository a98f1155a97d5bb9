#pragma once
// The message catalogue: 362 numbered texts in English, Russian and
// Ukrainian, one language selected. Libraries receive the caller's
// catalogue by pointer and read `Texts` directly, so every deliverable
// compiles this one definition.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

// The class library's list index error.
class EListError : public std::out_of_range {
 public:
  using std::out_of_range::out_of_range;
};

class TLangvige {
 public:
  static constexpr int kTextCount = 362;
  static constexpr int kTextSlots = 1000;

  // Creates the three lists, loads the texts and selects English.
  TLangvige();
  ~TLangvige();
  TLangvige(const TLangvige&) = delete;
  TLangvige& operator=(const TLangvige&) = delete;

  // Appends the texts of each language to its list (only when all three
  // lists exist).
  void LoadMessages();
  // 0 English, 1 Russian, 2 Ukrainian. Any other value is stored and leaves
  // the previous language's texts in place.
  void SetLanguage(std::uint8_t language);
  std::uint8_t GetLanguage() const { return Language; }
  // A copy of text `index` of the selected language; EListError outside the list.
  std::string GetMes(std::int16_t index) const;
  // Address of entry `index` of `Texts` (0..999; entries from 362 on hold
  // null); null for an index outside the table.
  char** GetMespChar(std::int16_t index);

  std::vector<std::string>* Russian = nullptr;
  std::vector<std::string>* Ukrainian = nullptr;
  std::vector<std::string>* English = nullptr;
  std::uint8_t Language = 0;
  std::vector<std::string>* Current = nullptr;
  // Entry i points at text i of `Current` (no copy): valid until the
  // language changes or the catalogue is destroyed.
  char* Texts[kTextSlots] = {};
};

// One row of the catalogue's built-in contents.
struct TLangvigeRow {
  const char* English;
  const char* Russian;
  const char* Ukrainian;
};
extern const TLangvigeRow kLangvigeRows[TLangvige::kTextCount];
