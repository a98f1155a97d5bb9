#pragma once
// Text files written at the operator's command: a grid's cells as lines of
// fields each followed by ";", and the writing of a file that never leaves
// a half-written one behind.
#include <functional>
#include <string>
#include <string_view>

namespace platform {

// A cell appended to `out` as it stands, or quoted (inner quotes doubled)
// when it holds ";", a quote or a line break, so that a spreadsheet keeps
// the columns. The one quoting of every ";" file the suite writes.
void AppendSemicolonField(std::string_view cell, std::string& out);
// Whether AppendSemicolonField quotes the cell.
bool NeedsSemicolonQuotes(std::string_view cell);
// Every row from 0 to rows - 1: the cells of columns 0 to columns - 1, each
// followed by ";", and CRLF. UTF-8, as the cells are.
std::string SemicolonLines(int columns, int rows, const std::function<std::string(int column, int row)>& cell);

// The path with "." + extension added when its file name has no extension
// (what a save dialog's default extension does).
std::string WithDefaultExtension(const std::string& path, const std::string& extension);

// Writes the bytes through a temporary renamed over the file (through a
// symbolic link to its file; a folder, device or fifo is refused). When the
// file cannot be written whole a box in the windows' language names it and
// the reason, and a file already there is left as it was. True when written.
bool WriteFileOrReport(const std::string& path, const std::string& bytes);

}  // namespace platform
