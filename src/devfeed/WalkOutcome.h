#pragma once
// What an adapter walk did with each entry: read, or not read and why. A
// walk is whole when every entry it met was read; otherwise its end names
// the entries read and those not read with their reasons, in the library's
// language, so the operator knows what the tables hold and what to read
// again. Entries are numbered from 1 as the operator counts modules.
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace devfeed {

// Why a walk or read the caller stopped left its entry unread, for LangText.
extern const char* const kTextReadingStopped[3];

class TWalkOutcome {
 public:
  void Clear();
  void Read(int entry);
  void NotRead(int entry, std::string reason);
  // The corrector in `entry` is known (its module information came).
  void Named(int entry, uint32_t serial);
  // The reason a walk's early end (the caller's stop, the adapter silent,
  // the port) gives an entry it cut before any part of it said which
  // corrector it holds: led by the corrector's number where that is known,
  // "№ 32, reading stopped"; `why` alone otherwise.
  std::string CutReason(int entry, const std::string& why) const;
  // Entries [from, to) the walk never reached.
  void NotReached(int from, int to);
  bool Whole() const { return notRead_.empty(); }
  const std::vector<int>& EntriesRead() const { return read_; }
  // "Not every module was read. Read: 1, 3. Not read: 2 — <reason>; 4, 5 —
  // not reached." (entry n shown as n + 1).
  std::string Text() const;
  // "Module 2" for entry 1, as the status names an entry under way.
  static std::string EntryName(int entry);

 private:
  std::vector<int> read_;
  std::vector<std::pair<int, std::string>> notRead_;
  std::map<int, uint32_t> serials_;
};

}  // namespace devfeed
