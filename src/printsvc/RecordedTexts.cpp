/*
 * Stores each distinct text once and lists the ids of the text objects in recording order, cut
 * into pages by start indexes. Recording calls OpenPage, then Note for each text; replay asks Page
 * for a cursor and steps it with Next.
 */
#include "printsvc/RecordedTexts.h"

#include <atomic>

#include "platform/Cp1251.h"

namespace printsvc {
namespace {

// Documents are numbered across every recorder of the process, so a
// canvas that replays the documents of two reports never takes one's id
// for the other's.
uint64_t NextDocument() {
  static std::atomic<uint64_t> next{1};
  return next++;
}

}  // namespace

const TRecordedText* TPageTexts::Next(std::string_view bytes) {
  if (!texts_ || at_ == end_) return nullptr;
  // The cursor advances even when the bytes differ, so later records still meet their own notes.
  const TRecordedText& t = texts_->Get(*at_++);
  return t.Bytes == bytes ? &t : nullptr;
}

TRecordedTexts::TRecordedTexts() : document_(NextDocument()) {}

void TRecordedTexts::Clear() {
  document_ = NextDocument();
  texts_.clear();
  ids_.clear();
  objects_.clear();
  pageStarts_.clear();
}

void TRecordedTexts::OpenPage() { pageStarts_.push_back(objects_.size()); }

void TRecordedTexts::Note(std::string_view bytes) {
  if (pageStarts_.empty()) return;
  auto it = ids_.find(bytes);
  if (it == ids_.end()) {
    TRecordedText& t = texts_.emplace_back();
    t.Document = document_;
    t.Id = static_cast<int32_t>(texts_.size() - 1);
    t.Bytes = std::string(bytes);
    t.Utf8 = platform::FromCp1251(bytes);
    t.Text = QString::fromStdString(t.Utf8);
    it = ids_.emplace(t.Bytes, t.Id).first;
  }
  objects_.push_back(it->second);
}

TPageTexts TRecordedTexts::Page(int n) const {
  if (n < 1 || static_cast<size_t>(n) > pageStarts_.size()) return {};
  const size_t first = pageStarts_[static_cast<size_t>(n - 1)];
  // The last page runs to the end of the list: with starts 0 and 3 and five objects, page 2 takes
  // 3..4.
  const size_t end = static_cast<size_t>(n) < pageStarts_.size() ? pageStarts_[static_cast<size_t>(n)] : objects_.size();
  // The cursor points into objects_, so a later Note or Clear can invalidate it.
  return TPageTexts(this, objects_.data() + first, objects_.data() + end);
}

}  // namespace printsvc
