#include "basebrowse/ExportStringGrid.h"

#include "components/StringGrid.h"
#include "platform/Cp1251.h"
#include "platform/MessageService.h"
#include "platform/TextExport.h"

namespace basebrowse {

std::string GridCsvBytes(const TStringGrid& grid) {
  // The lines platform::SemicolonLines makes, each cell converted straight
  // from its UTF-16 text and quoted as every ";" file is (the four marks
  // are the same bytes in cp1251 as in UTF-8), into one buffer for the
  // whole file (a byte a character, ";" a cell, CRLF a row; only a quoted
  // cell makes it grow).
  const int columns = grid.ColCount();
  const int rows = grid.RowCount();
  size_t room = size_t(rows) * 2;
  for (int r = 0; r < rows; ++r) {
    const QString* row = grid.RowTexts(r);
    for (int c = 0; c < columns; ++c) room += size_t(row[c].size()) + 1;
  }
  std::string out;
  out.reserve(room);
  for (int r = 0; r < rows; ++r) {
    const QString* row = grid.RowTexts(r);
    for (int c = 0; c < columns; ++c) {
      // Converted in place; the rare cell that needs quotes written again.
      const size_t start = out.size();
      platform::AppendCp1251({reinterpret_cast<const char16_t*>(row[c].constData()), size_t(row[c].size())}, out);
      if (platform::NeedsSemicolonQuotes(std::string_view(out).substr(start))) {
        const std::string plain = out.substr(start);
        out.resize(start);
        platform::AppendSemicolonField(plain, out);
      }
      out += ';';
    }
    out += "\r\n";
  }
  return out;
}

}  // namespace basebrowse

bool ExportStringGrid(TStringGrid* grid) {
  if (!grid) return true;
  const std::string path = platform::SaveFileName("Export csv", "", "File csv (*.csv)");
  if (path.empty()) return true;
  platform::WriteFileOrReport(platform::WithDefaultExtension(path, "csv"), basebrowse::GridCsvBytes(*grid));
  return true;
}
