#pragma once
// Writes a viewer grid to a CSV file the operator names: every row, the
// title and totals rows included, each cell followed by ";", CRLF line
// ends, code page 1251. A cell holding ";", a quote or a line break is
// quoted (quotes doubled) so a spreadsheet keeps its columns; every other
// cell is written as it stands.
#include <string>

class TStringGrid;

// The save dialog, then the file; true whatever happened (a cancelled
// dialog writes nothing, a file that cannot be written is reported in a
// message box and left as it was).
bool ExportStringGrid(TStringGrid* grid);

namespace basebrowse {
// The file's bytes for a grid: the lines platform::SemicolonLines makes of
// the grid's texts (as the 07.01 viewer exports), in cp1251.
std::string GridCsvBytes(const TStringGrid& grid);
}  // namespace basebrowse
