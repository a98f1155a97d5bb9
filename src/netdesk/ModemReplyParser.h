#pragma once
// The desk's reading of a modem's answers to a dial. Printable bytes of
// every answer since the dial gather in one text (a modem that echoes puts
// the dialled command in front); at each line feed the whole text is tested
// for a connection, no carrier, no dial tone and busy.
#include <cstdint>
#include <string>
#include <vector>

namespace netdesk {

enum class TModemOutcome { Connect, NoCarrier, NoDialTone, Busy };

class TModemReplyParser {
 public:
  void Reset() { answer_.clear(); }
  const std::string& Answer() const { return answer_; }

  // Processes one received block; returns the outcomes in the order the
  // line feeds produced them. A connection, no carrier or no dial tone ends
  // the processing of the block (its remaining bytes are dropped).
  std::vector<TModemOutcome> Feed(const uint8_t* data, int size);

 private:
  std::string answer_;
};

}  // namespace netdesk
