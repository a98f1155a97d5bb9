/*
 * Tests a text against code page 1251 and, when characters do not fit, lists them in a message
 * box.
 */
#include "netdesk/StoredText.h"

#include <QList>

#include "netdesk/ConnectTexts.h"
#include "netdesk/NetDeskTexts.h"
#include "platform/Cp1251.h"
#include "platform/MessageService.h"

namespace netdesk {

QString CharactersNotStorable(const QString& text) {
  QString out;
  // Goes by whole code points: a character that takes two QChars, such as an emoji, is looked up
  // and listed as one.
  for (const uint cp : text.toUcs4()) {
    // Control characters pass: the ini layer removes line breaks itself.
    if (platform::Cp1251ByteOf(cp) >= 0) continue;
    const char32_t c = cp;
    const QString one = QString::fromUcs4(&c, 1);
    if (!out.contains(one)) out += one;
  }
  return out;
}

bool CheckStorable(const QString& text, const std::string& field) {
  const QString bad = CharactersNotStorable(text);
  if (bad.isEmpty()) return true;
  platform::MessageBox(Tr(txt::NotStorable) + field + ": " + bad.toStdString(), Tr(dlgtxt::Attention),
                       platform::mbOK);
  return false;
}

}  // namespace netdesk
