#pragma once
// Column widths of the archive grids: each column as wide as its widest
// text (the title rows included), and never narrower than the width the
// window's design gives it, so no date or value is cut.
#include <vector>

class QTableView;

namespace components {

// designWidths[c] is column c's least width (columns beyond the list keep
// no least width). Grids of many rows are measured on their title rows,
// their first rows and their last rows, where the widest counters stand.
void FitColumnsToText(QTableView& grid, const std::vector<int>& designWidths);
// The same with the widths the grid's columns had at its first fit (the
// window's design) as the least widths: call it after each fill.
void FitColumnsToText(QTableView& grid);

}  // namespace components
