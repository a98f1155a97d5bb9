#include "platform/TextExport.h"

#include <QFileInfo>

#include "platform/FileAsideReport.h"

namespace platform {

std::string SemicolonField(const std::string& cell) {
  if (cell.find_first_of(";\"\r\n") == std::string::npos) return cell;
  std::string quoted = "\"";
  for (char c : cell) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + '"';
}

std::string SemicolonLines(int columns, int rows, const std::function<std::string(int, int)>& cell) {
  std::string text;
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      text += SemicolonField(cell(column, row));
      text += ';';
    }
    text += "\r\n";
  }
  return text;
}

std::string WithDefaultExtension(const std::string& path, const std::string& extension) {
  if (!QFileInfo(QString::fromStdString(path)).suffix().isEmpty()) return path;
  return path + "." + extension;
}

bool WriteFileOrReport(const std::string& path, const std::string& bytes) {
  // Written aside with every write, the sync and the close checked (a save
  // file class would put a file in place after a failed sync or close).
  return SaveChosenFileOrSay(path, bytes);
}

}  // namespace platform
