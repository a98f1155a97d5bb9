#include "basebrowse/ExportStringGrid.h"

#include "components/StringGrid.h"
#include "platform/Cp1251.h"
#include "platform/MessageService.h"
#include "platform/TextExport.h"

namespace basebrowse {

std::string GridCsvText(const TStringGrid& grid) {
  return platform::SemicolonLines(grid.ColCount(), grid.RowCount(),
                                  [&grid](int c, int r) { return grid.Cells(c, r).toStdString(); });
}

}  // namespace basebrowse

bool ExportStringGrid(TStringGrid* grid) {
  if (!grid) return true;
  const std::string path = platform::SaveFileName("Export csv", "", "File csv (*.csv)");
  if (path.empty()) return true;
  platform::WriteFileOrReport(platform::WithDefaultExtension(path, "csv"),
                              platform::ToCp1251(basebrowse::GridCsvText(*grid)));
  return true;
}
