#include "pollkeeper/TreeText.h"

#include <QLabel>

#include "netdesk/StoredText.h"
#include "platform/Cp1251.h"
#include "platform/TextUtil.h"
#include "pollkeeper/PollTexts.h"

namespace pollkeeper {

namespace {
bool IsControl(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }
}  // namespace

std::string TreeText(const QString& typed) {
  std::string text = typed.toStdString();
  for (char& c : text)
    if (IsControl(c)) c = ' ';
  return platform::Trim(text);
}

bool TakeTreeText(const QString& typed, const char* field, QLabel* error, std::string* out) {
  const QString bad = netdesk::CharactersNotStorable(typed);
  if (!bad.isEmpty()) {
    if (error) error->setText(QString("%1\"%2\": %3").arg(texts::kTextNotKept, QString::fromUtf8(field), bad));
    return false;
  }
  *out = TreeText(typed);
  return true;
}

std::string TreeSectionName(const std::string& name) {
  std::string out;
  for (char c : platform::FromCp1251(platform::ToCp1251(name)))
    if (!IsControl(c) && c != '[' && c != ']') out += c;
  return platform::Trim(out);
}

}  // namespace pollkeeper
