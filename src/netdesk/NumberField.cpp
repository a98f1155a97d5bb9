/*
 * Checks typed numbers in two steps: WholeNumberIn decides without showing anything, and
 * TakeWholeNumber adds the message box when it yields nothing. Both return an empty optional on
 * failure, so a caller can tell a typed 0 from a refusal.
 */
#include "netdesk/NumberField.h"

#include "netdesk/ConnectTexts.h"
#include "platform/MessageService.h"
#include "platform/TextUtil.h"

namespace netdesk {

std::optional<int> WholeNumberIn(const QString& text, const int least, const int most) {
  const std::string typed = text.trimmed().toStdString();
  // Digits only (a sign before them): "3 000", "2.5", "1e3" and a
  // hexadecimal text are not what the field asks for.
  size_t i = !typed.empty() && (typed[0] == '-' || typed[0] == '+') ? 1 : 0;
  // An empty text and a lone sign have no digit after position i. Twelve characters, sign
  // included, are more than any int needs.
  if (i == typed.size() || typed.size() > 12) return std::nullopt;
  for (size_t j = i; j < typed.size(); ++j)
    if (typed[j] < '0' || typed[j] > '9') return std::nullopt;
  long long value = 0;
  if (!platform::ParseInt(typed, &value) || value < least || value > most) return std::nullopt;
  return static_cast<int>(value);
}

std::optional<int> TakeWholeNumber(const QString& text, const std::string& field, const int least,
                                   const int most) {
  if (const auto value = WholeNumberIn(text, least, most)) return value;
  platform::MessageBox(field + ": \"" + text.toStdString() + "\" - " + Tr(dlgtxt::WholeNumberFrom) +
                           std::to_string(least) + Tr(dlgtxt::WholeNumberTo) + std::to_string(most),
                       Tr(dlgtxt::Attention), platform::mbOK);
  return std::nullopt;
}

}  // namespace netdesk
