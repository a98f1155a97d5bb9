#pragma once
// The report pane as the configurator's reports see it: a plain-text pane of
// lines with one set of character attributes for the whole pane (plain text
// has no runs of its own). Reports clear it, append lines and step its
// attributes; they never touch a widget, so they run headless over a
// LinePane in tests and over the window's TReportEdit in the program.
#include <string>
#include <vector>

namespace setupdesk {

// The pane's character attributes. Height is the font height in pixels.
struct PaneAttributes {
  bool bold = false;
  int height = 11;
  bool operator==(const PaneAttributes&) const = default;
};

class ReportPane {
 public:
  virtual ~ReportPane() = default;
  // Empties the pane (the attributes stay).
  virtual void Clear() = 0;
  // Adds one line (UTF-8) at the end.
  virtual void AppendLine(const std::string& line) = 0;
  // The attributes in effect now, and a change of them (the whole pane).
  virtual PaneAttributes Attributes() const = 0;
  virtual void SetAttributes(const PaneAttributes& attributes) = 0;
  // Back to the pane's own format: the font it was built with or the one the
  // user chose last, without the emphasis a report added.
  virtual void ResetFormat() = 0;
  // The pane's lines, in order (UTF-8).
  virtual std::vector<std::string> Lines() const = 0;

  // The emphasis steps of the reports: bold with a larger font, and the
  // font made smaller again (bold stays).
  void Emphasise(int heightStep) {
    PaneAttributes a = Attributes();
    a.bold = true;
    a.height += heightStep;
    SetAttributes(a);
  }
  void ChangeHeight(int heightStep) {
    PaneAttributes a = Attributes();
    a.height += heightStep;
    SetAttributes(a);
  }
};

// A pane without a widget: the lines and attributes in memory.
class LinePane : public ReportPane {
 public:
  explicit LinePane(PaneAttributes base = {}) : base_(base), current_(base) {}
  void Clear() override { lines_.clear(); }
  void AppendLine(const std::string& line) override { lines_.push_back(line); }
  PaneAttributes Attributes() const override { return current_; }
  void SetAttributes(const PaneAttributes& attributes) override { current_ = attributes; }
  void ResetFormat() override { current_ = base_; }
  std::vector<std::string> Lines() const override { return lines_; }

 private:
  PaneAttributes base_;
  PaneAttributes current_;
  std::vector<std::string> lines_;
};

}  // namespace setupdesk
