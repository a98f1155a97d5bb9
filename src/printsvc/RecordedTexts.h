#pragma once
// The texts of one recorded document: each distinct text once, with an id,
// and the id of every text object in recording order, page by page. The
// recorder notes each text object as it writes it; the replay hands each
// text record the entry noted for it, so the text is not decoded again and
// the canvas finds its width and glyph run by the id instead of hashing the
// text. A year of hourly pages writes some 300 texts a page, most of them
// met on earlier pages, and is replayed at least once more to print.
//
// The notes live beside the page stream, whose bytes stay as they are. A
// record whose bytes are not those noted for it (a stream changed behind
// the recorder's back) gets no entry and is drawn from its own bytes.
#include <QString>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace printsvc {

struct TRecordedText {
  uint64_t Document = 0;  // the document whose id this is: ids start again with each
  int32_t Id = 0;
  std::string Bytes;  // cp1251, as recorded
  std::string Utf8;
  QString Text;
};

class TRecordedTexts;

// The notes on one page's text records, taken in order as the replay
// reads them.
class TPageTexts {
 public:
  TPageTexts() = default;
  TPageTexts(const TRecordedTexts* texts, const int32_t* first, const int32_t* end)
      : texts_(texts), at_(first), end_(end) {}
  // The entry noted for the page's next text record, when its bytes are
  // the ones noted; none otherwise, or past the notes.
  const TRecordedText* Next(std::string_view bytes);

 private:
  const TRecordedTexts* texts_ = nullptr;
  const int32_t* at_ = nullptr;
  const int32_t* end_ = nullptr;
};

class TRecordedTexts {
 public:
  TRecordedTexts();
  // No texts and no pages; the ids that follow belong to a new document.
  void Clear();
  // The text objects noted from here on belong to the next page.
  void OpenPage();
  // The next text object of the open page, by its recorded bytes.
  void Note(std::string_view bytes);
  // The notes of page n (from 1); none for a page outside them.
  TPageTexts Page(int n) const;
  const TRecordedText& Get(int32_t id) const { return texts_[static_cast<size_t>(id)]; }
  int32_t Count() const { return static_cast<int32_t>(texts_.size()); }

 private:
  struct THash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
  };
  uint64_t document_ = 0;
  // Entries keep their place as more are added: the replay and the
  // canvas hold on to them.
  std::deque<TRecordedText> texts_;
  std::unordered_map<std::string, int32_t, THash, std::equal_to<>> ids_;
  std::vector<int32_t> objects_;       // the id of each text object
  std::vector<size_t> pageStarts_;     // the first of each page's in objects_
};

}  // namespace printsvc
