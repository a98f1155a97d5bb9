#pragma once
// A debug hook for report tests: after each page the report component lays
// out, what it laid out from (the sections, the detail range and the detail
// rows) as text, with the page's object records as recorded.
//
// The hook is kept on the application object, so the copies of this unit
// inside the run-time libraries reach the one a test installed; nothing is
// collected while no hook is installed.
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "printsvc/DrawTextBox.h"
#include "printsvc/PageDecoder.h"

namespace printsvc {

struct TPageSnapshot {
  int Page = 0;  // page number in the document
  int DetailBegin = 0;
  int DetailEnd = 0;
  int ColCount = 0;
  // PageHeader1, PageHeader2, Title1, Title2, ColumnHead1, ColumnHead2,
  // Summary1, Summary2, PageFooter1, PageFooter2, Maska: name and lines.
  std::vector<std::pair<std::string, std::vector<std::string>>> Sections;
  // Rows DetailBegin..DetailEnd-1, the cells of columns 0..ColCount-1.
  std::vector<std::vector<std::string>> DetailRows;
  std::string Records;  // the page's object records
  // The printer the page was recorded for: pixels per inch and the
  // printable page in pixels (0 when unknown).
  int DpiX = 0;
  int DpiY = 0;
  int PageWidth = 0;
  int PageHeight = 0;

  // The lines of a section; empty for a name it does not hold.
  const std::vector<std::string>& Section(const std::string& name) const;
  std::vector<TDecodedObject> Objects() const { return DecodePageRecords(Records); }

  // Tab-separated lines ("page", "detail", "columns", "section", "row");
  // tabs, line breaks and backslashes in texts are escaped.
  std::string ToText() const;
  static TPageSnapshot FromText(const std::string& text);
};

// Where the recorded objects put their ink, for report tests: objects
// drawn off the printable page (below or right of it), and texts whose line
// is cut short or, in a grid cell (the two rules recorded just before the
// text), runs over the cell's rules. Each finding is described in a line.
std::vector<std::string> DrawnOffThePage(const TPageSnapshot& page);
std::vector<std::string> TextsCutOrOutsideTheirCells(const TPageSnapshot& page);
// The line a recorded text object writes, measured as the replay measures.
TTextLine DrawnLineOf(const TDecodedObject& text, int dpiX, int dpiY);

using TPageSnapshotHook = void (*)(void* context, const char* text, const char* records,
                                   size_t recordsSize);
void InstallPageSnapshotHook(TPageSnapshotHook hook, void* context);
void RemovePageSnapshotHook();
// Hands the snapshot to the installed hook, when there is one.
bool PageSnapshotWanted();
void NotifyPageSnapshot(const TPageSnapshot& snapshot);

// Installs a hook for its lifetime and keeps every page it is handed.
class TPageSnapshotRecorder {
 public:
  TPageSnapshotRecorder();
  ~TPageSnapshotRecorder();
  TPageSnapshotRecorder(const TPageSnapshotRecorder&) = delete;
  TPageSnapshotRecorder& operator=(const TPageSnapshotRecorder&) = delete;
  const std::vector<TPageSnapshot>& Pages() const { return pages_; }
  void Clear() { pages_.clear(); }

 private:
  static void Receive(void* context, const char* text, const char* records, size_t size);
  std::vector<TPageSnapshot> pages_;
};

}  // namespace printsvc
