/*
 * Keeps each cell's text and colour in one map and mirrors the texts into the table widget's
 * items. Setters write the map first; SyncItem then copies a text to its item, and SyncAll does so
 * for the whole grid after it grows or a fixed count is set. Colours are not put on the items:
 * paintEvent draws coloured cells over what the base class has painted. Saving, exporting and
 * loading go through Cells and SetCells, so the map, not the items, is what counts.
 */
#include "components/VQStringGrid.h"

#include <algorithm>

#include <QApplication>
#include <QHeaderView>
#include <QPaintEvent>
#include <QPainter>

#include "platform/FileAside.h"
#include "platform/FileAsideReport.h"
#include "platform/FileErrorReason.h"
#include "platform/Convert.h"
#include "platform/Cp1251.h"
#include "platform/IniFile.h"
#include "platform/MessageService.h"
#include "platform/Paths.h"
#include "platform/SideFile.h"
#include "platform/TextUtil.h"

#include <vector>

namespace {

// Limits for LoadAsText. The cell limit bites before the other two together do: 65536 columns pass
// with 61 rows (3,997,696 cells) but not with 62 (4,063,232).
constexpr size_t kMaxLines = 10000;
constexpr size_t kMaxColumns = 65536;
constexpr int64_t kMaxCells = 4'000'000;

std::string ToFileText(const QString& s) { return platform::ToCp1251(s.toStdString()); }

// Lines as the class library's string list reads them: CR LF, LF or CR end a
// line; a last line without an end still counts.
std::vector<std::string> SplitLines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::string line;
  for (size_t i = 0; i < bytes.size(); ++i) {
    char c = bytes[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(line);
      line.clear();
      // The LF of a CR LF pair is skipped here, else it would count as an empty line of its own:
      // "a\r\n\nb" gives "a", "" and "b".
      if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    } else {
      line += c;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// Written aside: a failed write, sync or close keeps an earlier file.
void WriteLines(const std::string& fileName, const std::vector<std::string>& lines) {
  // The whole text is built before the one save call, and each line, the last included, gets its
  // CR LF.
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  if (const int error = platform::SaveChosenFile(fileName, bytes))
    throw std::runtime_error("Cannot write file \"" + fileName + "\": " + platform::FileErrorReason(error));
}

}  // namespace

TVQStringGrid::TVQStringGrid(QWidget* parent) : QTableWidget(parent) {
  horizontalHeader()->hide();
  verticalHeader()->hide();
  horizontalHeader()->setDefaultSectionSize(64);
  verticalHeader()->setDefaultSectionSize(24);
  // Text typed into an item would not reach cells_, so editing in place stays off.
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  // The counts come before the fixed counts, which must be below them; a new table has no columns
  // or rows.
  SetColCount(5);
  SetRowCount(5);
  SetFixedCols(1);
  SetFixedRows(1);
}

TVQStringGrid::~TVQStringGrid() = default;

void TVQStringGrid::SetColCount(int value) {
  if (value < 1) value = 1;
  // Keeps the fixed count below the total: with 3 fixed columns, a count of 2 leaves 1 fixed.
  if (value <= fixedCols_) fixedCols_ = value - 1;
  const int old = columnCount();
  setColumnCount(value);
  // Shrinking drops the table's items but not the entries in cells_, so growing again brings the
  // old texts back through SyncAll.
  if (value > old) SyncAll();
}

void TVQStringGrid::SetRowCount(int value) {
  if (value < 1) value = 1;
  if (value <= fixedRows_) fixedRows_ = value - 1;
  const int old = rowCount();
  setRowCount(value);
  if (value > old) SyncAll();
}

void TVQStringGrid::SetFixedCols(int value) {
  if (value < 0) throw EInvalidGridOperation("Grid index out of range");
  if (value >= columnCount())
    throw EInvalidGridOperation("Fixed column count must be less than column count");
  fixedCols_ = value;
  SyncAll();
}

void TVQStringGrid::SetFixedRows(int value) {
  if (value < 0) throw EInvalidGridOperation("Grid index out of range");
  if (value >= rowCount())
    throw EInvalidGridOperation("Fixed row count must be less than row count");
  fixedRows_ = value;
  SyncAll();
}

QString TVQStringGrid::Cells(int col, int row) const {
  auto it = cells_.find({col, row});
  return it == cells_.end() ? QString() : it->second.text;
}

void TVQStringGrid::SetCells(int col, int row, const QString& text) {
  // Stored before the sync, because SyncItem reads the text back from the map. A position outside
  // the grid is stored too.
  cells_[{col, row}].text = text;
  SyncItem(col, row);
}

int32_t TVQStringGrid::Objects(int col, int row) const {
  auto it = cells_.find({col, row});
  return it == cells_.end() ? 0 : it->second.colour;
}

void TVQStringGrid::SetObjects(int col, int row, int32_t colour) {
  auto it = cells_.find({col, row});
  if (it == cells_.end()) {
    // No colour on a cell without an entry is what Objects reports anyway, so the map does not
    // grow for it.
    if (colour == 0) return;
    it = cells_.emplace(Key{col, row}, Cell{}).first;
  }
  it->second.colour = colour;
  // A repaint is enough: paintEvent reads the colour from the map, and no item holds it.
  viewport()->update();
}

void TVQStringGrid::SyncItem(int col, int row) {
  // Entries outside the grid wait in the map until it grows to reach them.
  if (col < 0 || row < 0 || col >= columnCount() || row >= rowCount()) return;
  QTableWidgetItem* it = item(row, col);
  if (!it) {
    it = new QTableWidgetItem;
    // The table takes ownership of the item and deletes it when its row or column goes.
    setItem(row, col, it);
  }
  it->setText(Cells(col, row));
  if (col < fixedCols_ || row < fixedRows_) {
    it->setBackground(palette().button());
    it->setFlags(Qt::ItemIsEnabled);
  } else {
    // An empty brush takes away the button background of a cell that was fixed before.
    it->setBackground(QBrush());
    it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  }
}

void TVQStringGrid::SyncAll() {
  // Fixed cells are drawn as buttons even when they hold no text.
  for (int row = 0; row < rowCount() && row < fixedRows_; ++row)
    for (int col = 0; col < columnCount(); ++col) SyncItem(col, row);
  for (int row = fixedRows_; row < rowCount(); ++row)
    for (int col = 0; col < columnCount() && col < fixedCols_; ++col) SyncItem(col, row);
  for (const auto& [key, cell] : cells_) SyncItem(key.first, key.second);
}

QColor TVQStringGrid::ColourOf(int32_t colour) {
  // Unsigned, so that the top bit can be tested and the shifts bring in zeros.
  const uint32_t c = static_cast<uint32_t>(colour);
  if (c & 0x80000000u) {  // a system colour: its palette role
    const QPalette pal = QApplication::palette();
    switch (c & 0xFF) {
      case 5: return pal.color(QPalette::Base);
      case 8: return pal.color(QPalette::Text);
      case 13: return pal.color(QPalette::Highlight);
      case 15: return pal.color(QPalette::Button);
      case 24: return pal.color(QPalette::ToolTipBase);
      default: return pal.color(QPalette::Window);
    }
  }
  // The lowest byte is red: 0x00FF8000 gives red 0, green 128, blue 255.
  return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

void TVQStringGrid::paintEvent(QPaintEvent* event) {
  QTableWidget::paintEvent(event);
  const QRect area = viewport()->rect();
  int firstRow = rowAt(area.top()), lastRow = rowAt(area.bottom());
  int firstCol = columnAt(area.left()), lastCol = columnAt(area.right());
  // No cell at the top left corner means there is nothing to draw.
  if (firstRow < 0 || firstCol < 0) return;
  // rowAt gives -1 below the last row: five rows of 24 pixels end at 120, so in a viewport 300
  // high the loop runs to the last row.
  if (lastRow < 0) lastRow = rowCount() - 1;
  if (lastCol < 0) lastCol = columnCount() - 1;
  QPainter painter(viewport());
  painter.setPen(QPen(Qt::black));
  for (int row = firstRow; row <= lastRow; ++row) {
    for (int col = firstCol; col <= lastCol; ++col) {
      const int32_t colour = Objects(col, row);
      if (colour == 0) continue;
      const QRect rect = visualRect(model()->index(row, col));
      // Lifts the clip left by the previous coloured cell, which would otherwise hide this one.
      painter.setClipping(false);
      painter.setBrush(ColourOf(colour));
      // The outline is drawn one pixel past the rectangle's width and height, hence the -1: a cell
      // 64 wide is drawn as 63 plus the pen's pixel.
      painter.drawRect(rect.adjusted(0, 0, -1, -1));
      // The fill has covered the base class's text, so it is drawn again, clipped to keep a long
      // text out of the next cell.
      painter.setClipRect(rect);
      painter.drawText(rect.adjusted(2, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop,
                       Cells(col, row));
    }
  }
}

int TVQStringGrid::SaveToFile() {
  // A pointer taken earlier from LastIniFile is invalid from here on.
  ini_.reset();
  const std::string name = platform::SafeName(objectName().toStdString());
  ini_ = std::make_unique<platform::TIniFile>(platform::ProgramSideFile("_" + name + ".VQSGLS"));
  // Every cell into one text, written once: a cell at a time rewrote (and
  // synced) the whole file twice per cell.
  platform::TIniText text = ini_->Text();
  text.WriteString("ComponentConfiguration", "ColCount", std::to_string(ColCount()));
  text.WriteString("ComponentConfiguration", "RowCount", std::to_string(RowCount()));
  for (int row = 0; row < RowCount(); ++row) {
    const std::string section = "Row" + std::to_string(row);
    for (int col = 0; col < ColCount(); ++col) {
      text.WriteString(section, "ColStr" + std::to_string(col), Cells(col, row).toStdString());
      text.WriteString(section, "ColObj" + std::to_string(col), std::to_string(Objects(col, row)));
    }
  }
  // A file that holds these cells already is not written again.
  int error = 0;
  return ini_->WriteText(text, &error) ? 0 : error;
}

void TVQStringGrid::SetAllObject(const QString& text, int32_t colour) {
  // The comparison goes through Cells, so an empty text also matches cells that were never set.
  for (int row = 0; row < RowCount(); ++row)
    for (int col = 0; col < ColCount(); ++col)
      if (Cells(col, row) == text) SetObjects(col, row, colour);
}

void TVQStringGrid::SetAllObjectNull(const QString& text) { SetAllObject(text, 0); }

void TVQStringGrid::SaveAsText(const std::string& fileName) {
  // The order must match the one LoadAsText reads: a 3 by 2 grid with one fixed column and row
  // starts 3, 1, 2, 1.
  std::vector<std::string> lines = {std::to_string(ColCount()), std::to_string(FixedCols()),
                                    std::to_string(RowCount()), std::to_string(FixedRows())};
  for (int row = 0; row < RowCount(); ++row) {
    QString line;
    for (int col = 0; col < ColCount(); ++col) {
      if (col > 0) line += ';';
      line += Cells(col, row);
    }
    lines.push_back(ToFileText(line));
  }
  WriteLines(fileName, lines);
}

void TVQStringGrid::LoadAsText(const std::string& fileName) {
  std::string bytes;
  int error = 0;
  if (!platform::ReadWholeFile(fileName, &bytes, &error))
    throw std::runtime_error("Cannot open file \"" + fileName + "\": " + platform::FileErrorReason(error));
  const std::vector<std::string> lines = SplitLines(bytes);
  if (lines.size() > kMaxLines) {
    platform::MessageBox("Ошибка открытия файла", "Ошибка");
    // The grid keeps its contents; the caller gets no exception in this case.
    return;
  }
  // A file with fewer than four lines ends in the exception here, so the subtraction of 4 further
  // down cannot wrap.
  auto count = [&](size_t index) {
    if (index >= lines.size())
      throw std::runtime_error("List index out of bounds (" + std::to_string(index) + ")");
    return platform::StrToInt(lines[index]);
  };
  const int cols = count(0);
  const int fixedCols = count(1);
  const int rows = count(2);
  const int fixedRows = count(3);
  // The counts must fit what the file holds: no more rows than row lines,
  // no more columns than the widest line has cells, and never a grid too
  // large to keep, whatever numbers a damaged or hostile file carries.
  size_t widest = 1;
  for (size_t i = 4; i < lines.size(); ++i)
    widest = std::max(widest, static_cast<size_t>(std::count(lines[i].begin(), lines[i].end(), ';')) + 1);
  // At least 1, so a file with the four counts and no row lines may still ask for one row.
  const size_t rowLines = std::max<size_t>(1, lines.size() - 4);
  // Checked before the first setter runs, so a refusal here leaves the grid as it was. With
  // "a;b;c" as the widest line, 3 columns pass and 4 do not.
  if (cols > static_cast<int64_t>(std::min(widest, kMaxColumns)) ||
      rows > static_cast<int64_t>(rowLines) ||
      static_cast<int64_t>(std::max(cols, 1)) * std::max(rows, 1) > kMaxCells)
    throw EInvalidGridOperation("Grid index out of range");
  // Each total is set before its fixed count, which is checked against the new total.
  SetColCount(cols);
  SetFixedCols(fixedCols);
  SetRowCount(rows);
  SetFixedRows(fixedRows);
  // Each line is cut at every ";", however many cells it holds.
  for (size_t i = 4; i < lines.size(); ++i) {
    const int row = static_cast<int>(i - 4);
    // Pieces beyond the column count are stored as well, outside the grid.
    const std::vector<std::string> pieces = platform::Split(lines[i], ';');
    for (size_t col = 0; col < pieces.size(); ++col)
      SetCells(static_cast<int>(col), row, QString::fromStdString(platform::FromCp1251(pieces[col])));
  }
}

void TVQStringGrid::ExportCSV(const std::string& fileName) {
  std::vector<std::string> lines;
  for (int row = 0; row < RowCount(); ++row) {
    QString line;
    // Two cells "a" and "b" give "a;b;". No count lines are written, so the result is not in the
    // form LoadAsText reads.
    for (int col = 0; col < ColCount(); ++col) line += Cells(col, row) + ';';
    lines.push_back(ToFileText(line));
  }
  WriteLines(fileName, lines);
}
