#include "pollkeeper/TreeText.h"

#include <QLabel>
#include <QLineEdit>

#include "platform/Cp1251.h"
#include "platform/FileHoldsText.h"
#include "platform/TextForm.h"
#include "platform/TextUtil.h"
#include "pollkeeper/PollTexts.h"

namespace pollkeeper {

namespace {
bool IsControl(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }
}  // namespace

std::string TreeText(const std::string& given) {
  std::string text = given;
  for (char& c : text)
    if (IsControl(c)) c = ' ';
  return platform::Trim(text);
}

std::string TreeText(const QString& typed) { return TreeText(typed.toStdString()); }

bool TakeTreeText(QLineEdit* edit, const char* field, QLabel* error, std::string* out) {
  const QString typed = edit->text();
  // Held to cp1251, the tree's own form, whatever form an editor gave the
  // file: the names the tree is built from are cp1251 (TreeSectionName).
  const QString bad = QString::fromStdString(platform::CharactersNotHeld(typed.toStdString(), platform::TTextForm{}));
  if (bad.isEmpty()) {
    *out = TreeText(typed);
    return true;
  }
  if (error)
    error->setText(QString("\"%1\": %2%3; %4")
                       .arg(QString::fromUtf8(field), QString::fromUtf8(texts::kCharactersNotKept),
                            QString::fromStdString(platform::NamedCharacters(bad.toStdString())), QString::fromUtf8(texts::kTextNotTaken)));
  // The operator goes on in the field, at the first character refused.
  edit->setFocus();
  const QChar first = bad.at(0);
  const int at = typed.indexOf(bad.left(first.isHighSurrogate() ? 2 : 1));
  if (at >= 0) edit->setSelection(at, first.isHighSurrogate() ? 2 : 1);
  return false;
}

std::string TreeSectionName(const std::string& name) {
  std::string out;
  for (char c : platform::FromCp1251(platform::ToCp1251(name)))
    if (!IsControl(c) && c != '[' && c != ']') out += c;
  return platform::Trim(out);
}

}  // namespace pollkeeper
