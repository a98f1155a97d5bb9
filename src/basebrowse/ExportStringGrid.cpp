#include "basebrowse/ExportStringGrid.h"

#include <QFileInfo>
#include <QSaveFile>

#include "components/StringGrid.h"
#include "platform/Cp1251.h"
#include "platform/MessageService.h"

namespace basebrowse {
namespace {

std::string CsvCell(const std::string& cell) {
  if (cell.find_first_of(";\"\r\n") == std::string::npos) return cell;
  std::string quoted = "\"";
  for (char c : cell) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + '"';
}

}  // namespace

std::string GridCsvText(const TStringGrid& grid) {
  std::string text;
  for (int row = 0; row < grid.RowCount(); ++row) {
    for (int col = 0; col < grid.ColCount(); ++col) {
      text += CsvCell(grid.Cells(col, row).toStdString());
      text += ';';
    }
    text += "\r\n";
  }
  return text;
}

}  // namespace basebrowse

bool ExportStringGrid(TStringGrid* grid) {
  if (!grid) return true;
  std::string path = platform::SaveFileName("Export csv", "", "File csv (*.csv)");
  if (path.empty()) return true;
  if (QFileInfo(QString::fromStdString(path)).suffix().isEmpty()) path += ".csv";
  const std::string bytes = platform::ToCp1251(basebrowse::GridCsvText(*grid));
  // Written aside and renamed: a failed write leaves an earlier file whole.
  QSaveFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size()) ||
      !file.commit()) {
    platform::MessageBox("Cannot create file \"" + path + "\". " + file.errorString().toStdString(), "Error");
  }
  return true;
}
