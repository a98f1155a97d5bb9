#pragma once
// A report page surface that keeps what a page draws: every text with its
// place and every rule, page by page, measured in the page font like the
// printer's pages. Set it as TFprView::PageRecorder (or hand it to
// DrawReportPage0701) and read the pages back.
#include <algorithm>
#include <string>
#include <vector>

#include "arcpull/report/ReportSurface0701.h"

namespace arcpulltest {

struct RecordedText {
  int X = 0;
  int Y = 0;
  std::string Text;
};

struct RecordedLine {
  int X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
  bool operator==(const RecordedLine&) const = default;
};

struct RecordedPage {
  int Number = 0;
  std::vector<RecordedText> Texts;
  std::vector<RecordedLine> Lines;

  // The first text equal to `text`; null when the page has none.
  const RecordedText* Find(const std::string& text) const {
    auto it = std::find_if(Texts.begin(), Texts.end(), [&](const RecordedText& t) { return t.Text == text; });
    return it == Texts.end() ? nullptr : &*it;
  }
  // Texts drawn with their top at y, left to right.
  std::vector<std::string> Row(int y) const {
    std::vector<RecordedText> row;
    for (const RecordedText& t : Texts)
      if (t.Y == y) row.push_back(t);
    std::stable_sort(row.begin(), row.end(), [](const auto& a, const auto& b) { return a.X < b.X; });
    std::vector<std::string> out;
    for (const RecordedText& t : row) out.push_back(t.Text);
    return out;
  }
  // The row holding `text`, left to right; `width` empty texts when no
  // row holds it.
  std::vector<std::string> RowOf(const std::string& text, size_t width) const {
    const RecordedText* t = Find(text);
    return t ? Row(t->Y) : std::vector<std::string>(width);
  }
  // Whether a rule joins the two points (in either direction).
  bool HasLine(int x1, int y1, int x2, int y2) const {
    return std::any_of(Lines.begin(), Lines.end(), [&](const RecordedLine& l) {
      return (l == RecordedLine{x1, y1, x2, y2}) || (l == RecordedLine{x2, y2, x1, y1});
    });
  }
  std::vector<std::string> AllTexts() const {
    std::vector<std::string> out;
    for (const RecordedText& t : Texts) out.push_back(t.Text);
    return out;
  }
};

class ReportPageRecorder : public TReportSurface0701 {
 public:
  void BeginPage(int page) override { pages_.push_back({page, {}, {}}); }
  void TextOut(int x, int y, const std::string& text) override {
    if (!pages_.empty()) pages_.back().Texts.push_back({x, y, text});
  }
  void Line(int x1, int y1, int x2, int y2) override {
    if (!pages_.empty()) pages_.back().Lines.push_back({x1, y1, x2, y2});
  }
  const std::vector<RecordedPage>& Pages() const { return pages_; }
  void Clear() { pages_.clear(); }

 private:
  std::vector<RecordedPage> pages_;
};

}  // namespace arcpulltest
