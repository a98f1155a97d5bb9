#include "platform/TextExport.h"

#include <QFileInfo>
#include <QSaveFile>

#include "platform/MessageService.h"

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
  QSaveFile file(QString::fromStdString(path));
  if (file.open(QIODevice::WriteOnly) && file.write(bytes.data(), qint64(bytes.size())) == qint64(bytes.size()) &&
      file.commit())
    return true;
  MessageBox("Cannot create file \"" + path + "\". " + file.errorString().toStdString(), "Error");
  return false;
}

}  // namespace platform
