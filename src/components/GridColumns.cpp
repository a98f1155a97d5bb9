/*
 * Sets each column's width to the largest of its measured cell texts, its visible header title and
 * its design width. The overload without widths records the current ones on the grid at its first
 * call with columns and passes them on to the other as minimums.
 */
#include "components/GridColumns.h"

#include "components/DigitShape.h"

#include <QAbstractItemModel>
#include <QFont>
#include <QFontMetrics>
#include <QHeaderView>
#include <QSet>
#include <QTableView>
#include <QVariant>
#include <algorithm>

namespace components {

namespace {

// Rows measured in a long grid: its head and its tail.
constexpr int kHeadRows = 200;
constexpr int kTailRows = 1000;
// Room for the cell's margins and grid line on both sides of the text.
constexpr int kCellPadding = 12;

}  // namespace

void FitColumnsToText(QTableView& grid, const std::vector<int>& designWidths) {
  const QAbstractItemModel* model = grid.model();
  if (!model) return;
  const int rows = model->rowCount();
  const int columns = model->columnCount();
  const QFontMetrics plain(grid.font());
  // Texts of one shape (the same characters, digits aside) are measured once,
  // as the widest text of that shape: every digit as the font's widest.
  const QChar widestDigit = QChar(
      WidestDigit([&plain](const std::string& digit) { return plain.horizontalAdvance(QString::fromStdString(digit)); }));
  std::vector<QSet<QString>> measured(size_t(std::max(columns, 0)));
  std::vector<int> widest(size_t(std::max(columns, 0)), 0);
  auto measure = [&](int row) {
    for (int c = 0; c < columns; ++c) {
      const QModelIndex index = model->index(row, c);
      QString text = model->data(index, Qt::DisplayRole).toString();
      if (text.isEmpty()) continue;
      const QVariant font = model->data(index, Qt::FontRole);
      // A cell with its own font is measured every time, as the shapes remembered below hold only
      // for the grid's font.
      if (font.isValid()) {
        widest[size_t(c)] = std::max(widest[size_t(c)], QFontMetrics(font.value<QFont>()).horizontalAdvance(text));
        continue;
      }
      // "12.50" and "98.71" become the same text here, so the second is skipped.
      text = DigitShape(std::move(text), widestDigit);
      if (measured[size_t(c)].contains(text)) continue;
      widest[size_t(c)] = std::max(widest[size_t(c)], plain.horizontalAdvance(text));
      measured[size_t(c)].insert(std::move(text));
    }
  };
  // Up to 1200 rows are all measured; of 5000, rows 0 to 199 and 4000 to 4999 are, so a wider text
  // between them does not count.
  if (rows <= kHeadRows + kTailRows) {
    for (int r = 0; r < rows; ++r) measure(r);
  } else {
    for (int r = 0; r < kHeadRows; ++r) measure(r);
    for (int r = rows - kTailRows; r < rows; ++r) measure(r);
  }
  for (int c = 0; c < columns; ++c) {
    const QString title = model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    // A widest text of 80 gives 92; a title of 100 raises that to 112, and a design width of 90
    // then changes nothing. A column with none of the three keeps its width.
    int width = widest[size_t(c)] > 0 ? widest[size_t(c)] + kCellPadding : 0;
    if (grid.horizontalHeader()->isVisible() && !title.isEmpty())
      width = std::max(width, grid.horizontalHeader()->fontMetrics().horizontalAdvance(title) + kCellPadding);
    if (size_t(c) < designWidths.size()) width = std::max(width, designWidths[size_t(c)]);
    if (width > 0) grid.setColumnWidth(c, width);
  }
}

void FitColumnsToText(QTableView& grid) {
  static const char* const kDesign = "designColumnWidths";
  QVariantList design = grid.property(kDesign).toList();
  // Recorded once, since later calls would otherwise take already widened columns as the design
  // and never let them shrink. Without a model the list stays empty and the next call tries again.
  if (design.isEmpty()) {
    for (int c = 0; grid.model() && c < grid.model()->columnCount(); ++c) design << grid.columnWidth(c);
    grid.setProperty(kDesign, design);
  }
  std::vector<int> widths;
  for (const QVariant& w : design) widths.push_back(w.toInt());
  FitColumnsToText(grid, widths);
}

}  // namespace components
