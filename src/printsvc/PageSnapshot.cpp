/*
 * Carries a snapshot of a report page to an installed hook as text plus raw record bytes, and
 * checks the page's objects against its edges and cells. The hook and its context live in
 * properties of the QCoreApplication object, so that object must exist before a hook is installed.
 * NotifyPageSnapshot serialises with ToText; TPageSnapshotRecorder receives the call, parses with
 * FromText and appends to its pages. The checks measure text with a canvas of the page's own
 * resolution.
 */
#include "printsvc/PageSnapshot.h"

#include <QCoreApplication>
#include <QVariant>
#include <algorithm>
#include <cstdint>
#include <sstream>

namespace printsvc {
namespace {

constexpr const char* kHookProp = "suite.pageSnapshotHook";
constexpr const char* kContextProp = "suite.pageSnapshotContext";

// Tabs and line ends delimit the text form, so they are escaped. The backslash is too, or a cell
// holding a backslash and a t would come back as a tab.
std::string Escape(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '\\') out += "\\\\";
    else if (c == '\t') out += "\\t";
    else if (c == '\n') out += "\\n";
    else if (c == '\r') out += "\\r";
    else out += c;
  }
  return out;
}

// One pass from left to right, so an escaped backslash followed by n gives a backslash and an n,
// not a line end. A single backslash at the end stays.
std::string Unescape(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 1 < s.size()) {
      char n = s[++i];
      out += n == 't' ? '\t' : n == 'n' ? '\n' : n == 'r' ? '\r' : n;
    } else {
      out += s[i];
    }
  }
  return out;
}

// Splits first and unescapes each part after, so a tab inside a cell does not divide it. Two tabs
// in a row give an empty part between them, and an empty line gives one empty part.
std::vector<std::string> SplitTabs(const std::string& line) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    size_t tab = line.find('\t', start);
    parts.push_back(Unescape(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start)));
    if (tab == std::string::npos) break;
    start = tab + 1;
  }
  return parts;
}

// Sets hook and context only when it returns true. No application, an unset property and a stored
// 0, which removal leaves behind, all mean no hook.
bool CurrentHook(TPageSnapshotHook* hook, void** context) {
  auto* app = QCoreApplication::instance();
  if (!app) return false;
  QVariant h = app->property(kHookProp);
  if (!h.isValid() || h.toULongLong() == 0) return false;
  *hook = reinterpret_cast<TPageSnapshotHook>(static_cast<uintptr_t>(h.toULongLong()));
  *context = reinterpret_cast<void*>(static_cast<uintptr_t>(app->property(kContextProp).toULongLong()));
  return true;
}

}  // namespace

// The reference points into this snapshot, or to a static empty list for an unknown name. Of
// several sections with one name, the first is returned.
const std::vector<std::string>& TPageSnapshot::Section(const std::string& name) const {
  static const std::vector<std::string> kNone;
  for (const auto& [n, lines] : Sections)
    if (n == name) return lines;
  return kNone;
}

std::string TPageSnapshot::ToText() const {
  std::ostringstream o;
  o << "page\t" << Page << "\n";
  o << "detail\t" << DetailBegin << "\t" << DetailEnd << "\n";
  o << "columns\t" << ColCount << "\n";
  o << "geometry\t" << DpiX << "\t" << DpiY << "\t" << PageWidth << "\t" << PageHeight << "\n";
  // A section without lines writes nothing; after FromText it is gone, but Section still gives an
  // empty list for it.
  for (const auto& [name, lines] : Sections)
    for (const auto& line : lines) o << "section\t" << name << "\t" << Escape(line) << "\n";
  for (size_t r = 0; r < DetailRows.size(); ++r) {
    // Rows are numbered within the whole detail: with DetailBegin 40, the row at r 2 is written as
    // 42. FromText passes over the number and keeps the order of the lines.
    o << "row\t" << DetailBegin + static_cast<int>(r);
    for (const auto& cell : DetailRows[r]) o << "\t" << Escape(cell);
    o << "\n";
  }
  return o.str();
}

// Lines with an unknown key or too few parts are passed over, and their fields keep the defaults.
// Records is no part of the text; the receiver fills it.
TPageSnapshot TPageSnapshot::FromText(const std::string& text) {
  TPageSnapshot s;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    auto parts = SplitTabs(line);
    if (parts.empty()) continue;
    const std::string& key = parts[0];
    if (key == "page" && parts.size() > 1) s.Page = std::atoi(parts[1].c_str());
    else if (key == "detail" && parts.size() > 2) {
      s.DetailBegin = std::atoi(parts[1].c_str());
      s.DetailEnd = std::atoi(parts[2].c_str());
    } else if (key == "columns" && parts.size() > 1) s.ColCount = std::atoi(parts[1].c_str());
    else if (key == "geometry" && parts.size() > 4) {
      s.DpiX = std::atoi(parts[1].c_str());
      s.DpiY = std::atoi(parts[2].c_str());
      s.PageWidth = std::atoi(parts[3].c_str());
      s.PageHeight = std::atoi(parts[4].c_str());
    } else if (key == "section" && parts.size() > 2) {
      // Only a run of lines with one name is gathered: A, A, B, A makes three sections.
      if (s.Sections.empty() || s.Sections.back().first != parts[1]) s.Sections.push_back({parts[1], {}});
      s.Sections.back().second.push_back(parts[2]);
    } else if (key == "row" && parts.size() > 1) {
      // Skips the key and the row number. The size check makes begin + 2 valid, and a row without
      // cells becomes an empty one.
      s.DetailRows.emplace_back(parts.begin() + 2, parts.end());
    }
  }
  return s;
}

namespace {

// Lays the text out with its recorded font, rectangle and flags. The canvas font is set on each
// call, so one canvas serves a whole page of differing texts.
TTextLine LineOn(TCanvas& canvas, const TDecodedObject& text) {
  canvas.Font = TFont{text.FontName, text.FontSize, static_cast<uint8_t>(text.FontStyle), text.FontColor};
  const TRect rect{text.Left, text.Top, text.Left + text.Width, text.Top + text.Height};
  return SingleTextLine(canvas, QString::fromStdString(text.Text), rect, static_cast<uint32_t>(text.Flags));
}

// True for an empty text as well as for spaces; a tab counts as content.
bool Blank(const std::string& s) { return s.find_first_not_of(' ') == std::string::npos; }

std::string Where(const TPageSnapshot& page, const TDecodedObject& o) {
  return "page " + std::to_string(page.Page) + ": " + o.Describe();
}

}  // namespace

TTextLine DrawnLineOf(const TDecodedObject& text, int dpiX, int dpiY) {
  TCanvas canvas(nullptr, dpiX, dpiY);
  return LineOn(canvas, text);
}

std::vector<std::string> DrawnOffThePage(const TPageSnapshot& page) {
  std::vector<std::string> found;
  TCanvas canvas(nullptr, page.DpiX, page.DpiY);
  for (const TDecodedObject& o : page.Objects()) {
    int right = 0, bottom = 0;
    // For a text the measured line counts, not its rectangle: a box that reaches over the edge is
    // not reported while the line itself fits.
    if (o.Kind == 3) {
      if (Blank(o.Text)) continue;
      const TTextLine line = LineOn(canvas, o);
      right = line.X + line.Width;
      bottom = line.Y + line.Height;
    } else {
      // Lines and rectangles leave out their end pixel.
      right = std::max(o.Left, o.Left + o.Width);
      // The larger end counts, so a negative extent does no harm: Top 50 with Height -20 gives 50,
      // not 30.
      bottom = std::max(o.Top, o.Top + o.Height);
    }
    // An object ending exactly at the page's height or width still fits. One object can yield both
    // findings.
    if (bottom > page.PageHeight) found.push_back(Where(page, o) + " ends below the page at " + std::to_string(bottom));
    if (right > page.PageWidth) found.push_back(Where(page, o) + " ends right of the page at " + std::to_string(right));
  }
  return found;
}

std::vector<std::string> TextsCutOrOutsideTheirCells(const TPageSnapshot& page) {
  std::vector<std::string> found;
  TCanvas canvas(nullptr, page.DpiX, page.DpiY);
  const std::vector<TDecodedObject> objects = page.Objects();
  for (size_t i = 0; i < objects.size(); ++i) {
    const TDecodedObject& o = objects[i];
    if (o.Kind != 3 || Blank(o.Text)) continue;
    const TTextLine line = LineOn(canvas, o);
    // Blank texts were skipped above, so the search finds a character. Leading spaces are left out
    // of the comparison; trailing ones count.
    const std::string whole = o.Text.substr(o.Text.find_first_not_of(' '));
    if (line.Text.toStdString() != whole) {
      found.push_back(Where(page, o) + " is cut to '" + line.Text.toStdString() + "'");
      continue;
    }
    // A grid cell: a rule along it and the rules at its two sides, then its text.
    if (i < 3) continue;
    const TDecodedObject& left = objects[i - 2];
    const TDecodedObject& right = objects[i - 1];
    // Width 0 marks an upright line. A text not directly preceded by these three lines has no
    // known cell and gets only the check for cutting.
    if (objects[i - 3].Kind != 1 || left.Kind != 1 || right.Kind != 1 || left.Width != 0 || right.Width != 0)
      continue;
    // With side rules at 100 and 200, X must be at least 101, and X + Width may reach 200 but not
    // 201.
    if (line.X <= left.Left || line.X + line.Width > right.Left)
      found.push_back(Where(page, o) + " runs from " + std::to_string(line.X) + " to " +
                      std::to_string(line.X + line.Width) + " out of its cell " + std::to_string(left.Left) +
                      ".." + std::to_string(right.Left));
  }
  return found;
}

// Replaces whatever hook was installed; without an application it does nothing. A null hook is
// stored as 0, which CurrentHook takes for none.
void InstallPageSnapshotHook(TPageSnapshotHook hook, void* context) {
  auto* app = QCoreApplication::instance();
  if (!app) return;
  app->setProperty(kHookProp, QVariant::fromValue<qulonglong>(reinterpret_cast<uintptr_t>(hook)));
  app->setProperty(kContextProp, QVariant::fromValue<qulonglong>(reinterpret_cast<uintptr_t>(context)));
}

void RemovePageSnapshotHook() { InstallPageSnapshotHook(nullptr, nullptr); }

// Lets a caller find out whether a hook is set before it builds a snapshot.
bool PageSnapshotWanted() {
  TPageSnapshotHook hook = nullptr;
  void* context = nullptr;
  return CurrentHook(&hook, &context);
}

void NotifyPageSnapshot(const TPageSnapshot& snapshot) {
  TPageSnapshotHook hook = nullptr;
  void* context = nullptr;
  if (!CurrentHook(&hook, &context)) return;
  std::string text = snapshot.ToText();
  // The text lives only until this call returns, so a receiver that keeps it must copy it. Records
  // goes with its size, as its bytes may include zeros.
  hook(context, text.c_str(), snapshot.Records.data(), snapshot.Records.size());
}

// The hook holds this object's address. One recorder receives at a time: a newer one takes the
// hook over, and the destructor of either clears it.
TPageSnapshotRecorder::TPageSnapshotRecorder() { InstallPageSnapshotHook(&Receive, this); }
TPageSnapshotRecorder::~TPageSnapshotRecorder() { RemovePageSnapshotHook(); }

// Called with the recorder as context; it copies text and records before returning. A null text
// gives a snapshot of defaults, and null records give an empty Records.
void TPageSnapshotRecorder::Receive(void* context, const char* text, const char* records, size_t size) {
  auto* self = static_cast<TPageSnapshotRecorder*>(context);
  TPageSnapshot s = TPageSnapshot::FromText(text ? text : "");
  s.Records.assign(records ? records : "", records ? size : 0);
  self->pages_.push_back(std::move(s));
}

}  // namespace printsvc
