/*
 * Collects what a walk did with each entry and turns it into one status sentence. Read, NotRead
 * and NotReached append to two lists in call order, and Text prints them in that order without
 * sorting. Serials reported through Named are kept apart, and only CutReason uses them, to build a
 * reason the caller may then hand to NotRead. Entries are zero-based inside and gain one only when
 * printed.
 */
#include "devfeed/WalkOutcome.h"

#include "registry/LangText.h"

namespace devfeed {

const char* const kTextReadingStopped[3] = {"reading stopped", "чтение остановлено", "читання зупинено"};

namespace {

const char* const kTextNotWhole[3] = {"Not every module was read.", "Прочитаны не все модули.",
                                      "Прочитано не всі модулі."};
const char* const kTextRead[3] = {"Read: ", "Прочитаны: ", "Прочитано: "};
const char* const kTextNotRead[3] = {"Not read: ", "Не прочитаны: ", "Не прочитано: "};
const char* const kTextNone[3] = {"none", "нет", "жодного"};
const char* const kTextNotReached[3] = {"not reached", "очередь не дошла", "черга не дійшла"};

const char* const kTextModule[3] = {"Module ", "Модуль ", "Модуль "};

std::string Number(int entry) { return std::to_string(entry + 1); }

}  // namespace

std::string TWalkOutcome::EntryName(int entry) { return LangText(kTextModule) + Number(entry); }

// Serials go too, or CutReason would put a number from an earlier walk before a new reason.
void TWalkOutcome::Clear() {
  read_.clear();
  notRead_.clear();
  serials_.clear();
}

void TWalkOutcome::Named(int entry, uint32_t serial) { serials_[entry] = serial; }

std::string TWalkOutcome::CutReason(int entry, const std::string& why) const {
  const auto known = serials_.find(entry);
  return known == serials_.end() ? why : "№ " + std::to_string(known->second) + ", " + why;
}

void TWalkOutcome::Read(int entry) { read_.push_back(entry); }

void TWalkOutcome::NotRead(int entry, std::string reason) { notRead_.emplace_back(entry, std::move(reason)); }

// An empty range, with from equal to or above to, adds nothing.
void TWalkOutcome::NotReached(int from, int to) {
  for (int e = from; e < to; ++e) notRead_.emplace_back(e, LangText(kTextNotReached));
}

// The opening words say something was left unread, so the text suits only an outcome whose Whole()
// is false.
std::string TWalkOutcome::Text() const {
  std::string text = std::string(LangText(kTextNotWhole)) + " " + LangText(kTextRead);
  if (read_.empty()) text += LangText(kTextNone);
  for (size_t i = 0; i < read_.size(); ++i) text += (i ? ", " : "") + Number(read_[i]);
  text += ". ";
  text += LangText(kTextNotRead);
  // Neighbours with one reason share it: "4, 5 — not reached".
  for (size_t i = 0; i < notRead_.size(); ++i) {
    // Only adjacent equal reasons merge: entries 1 (silent), 3 and 4 (not reached) give "2 —
    // silent; 4, 5 — not reached."
    const bool sameAsNext = i + 1 < notRead_.size() && notRead_[i + 1].second == notRead_[i].second;
    text += Number(notRead_[i].first);
    if (sameAsNext) {
      text += ", ";
      continue;
    }
    text += " — " + notRead_[i].second;
    text += i + 1 < notRead_.size() ? "; " : ".";
  }
  return text;
}

}  // namespace devfeed
