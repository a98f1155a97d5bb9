/*
 * Turns received modem bytes into dial outcomes: Feed adds them to answer_, which outlives the
 * call, so an answer split over two blocks is still recognised once its line feed comes. Only
 * Reset empties that text.
 */
#include "netdesk/ModemReplyParser.h"

namespace netdesk {

std::vector<TModemOutcome> TModemReplyParser::Feed(const uint8_t* data, int size) {
  std::vector<TModemOutcome> out;
  for (int i = 0; i < size; ++i) {
    const uint8_t b = data[i];
    // Codes 128..255 count as negative characters and are dropped with the
    // control codes.
    if (b >= 32 && b <= 127) answer_ += static_cast<char>(b);
    // Carriage returns and line feeds never enter answer_, so the comparisons below need no line
    // ending.
    if (b != '\n') continue;
    const std::string& a = answer_;
    if (a == "CONNECT" || a == "CONNECT4800" || a == "CONNECT 4800" || a == "CONNECT9600" ||
        a == "CONNECT 9600" || a.find("CONNECT") != std::string::npos) {
      out.push_back(TModemOutcome::Connect);
      return out;
    }
    if (a == "NOCARRIER" || a == "NO CARRIER") {
      out.push_back(TModemOutcome::NoCarrier);
      return out;
    }
    if (a == "NODIALTONE" || a == "NO DIALTONE") {
      out.push_back(TModemOutcome::NoDialTone);
      return out;
    }
    if (a.find("BUSY") != std::string::npos) out.push_back(TModemOutcome::Busy);
  }
  return out;
}

}  // namespace netdesk
