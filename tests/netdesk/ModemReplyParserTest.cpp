// The dial answer parser: connection with and without echo, the failure
// answers, and bytes outside the printable range.
#include <gtest/gtest.h>

#include "netdesk/ModemReplyParser.h"

using netdesk::TModemOutcome;
using netdesk::TModemReplyParser;

namespace {

std::vector<TModemOutcome> Feed(TModemReplyParser& p, const std::string& s) {
  // The length goes in explicitly, so a block needs no terminator, and the cast hands bytes such
  // as 0xC0 over as unsigned values.
  return p.Feed(reinterpret_cast<const uint8_t*>(s.data()), static_cast<int>(s.size()));
}

// One parser takes a case's blocks in order, so a reply cut as "CONN", "ECT\r", "\n" must still
// give a single Connect.
struct ReplyCase {
  const char* name;
  std::vector<std::string> blocks;
  std::vector<TModemOutcome> outcomes;  // over all blocks
  // Text gathered over all blocks, without line ends; an outcome does not clear it, hence "BUSYX"
  // after two Busy outcomes.
  const char* answer;
};

TEST(ModemReplyParserTest, Answers) {
  using O = TModemOutcome;
  const ReplyCase cases[] = {
      {"connect without echo", {"\r\nCONNECT 9600\r\n"}, {O::Connect}, "CONNECT 9600"},
      {"connect split over blocks", {"\r\nCONN", "ECT\r", "\n"}, {O::Connect}, "CONNECT"},
      {"echoed dial then connect", {"ATD123\r\r\nCONNECT\n"}, {O::Connect}, "ATD123CONNECT"},
      {"no carrier", {"\r\nNO CARRIER\r\n"}, {O::NoCarrier}, "NO CARRIER"},
      {"echoed no carrier matches nothing", {"ATD1\r\r\nNO CARRIER\r\n"}, {}, "ATD1NO CARRIER"},
      {"no dial tone", {"\r\nNO DIALTONE\r\n"}, {O::NoDialTone}, "NO DIALTONE"},
      {"busy goes on with the block", {"\r\nBUSY\r\nX\r\n"}, {O::Busy, O::Busy}, "BUSYX"},
      {"high bytes are dropped", {"\xC0\r\nCONNECT\xFF\r\n"}, {O::Connect}, "CONNECT"},
      {"silence", {}, {}, ""},
  };
  for (const ReplyCase& c : cases) {
    // A new parser for each case, since the gathered answer would otherwise carry over into the
    // next one.
    TModemReplyParser p;
    std::vector<TModemOutcome> got;
    for (const std::string& b : c.blocks)
      for (TModemOutcome o : Feed(p, b)) got.push_back(o);
    EXPECT_EQ(got, c.outcomes) << c.name;
    EXPECT_EQ(p.Answer(), c.answer) << c.name;
  }
}

// Unlike Busy, Connect ends the block: the "NO CARRIER\n" behind it is neither reported nor added
// to the answer.
TEST(ModemReplyParserTest, ConnectStopsTheBlock) {
  TModemReplyParser p;
  EXPECT_EQ(Feed(p, "CONNECT\nNO CARRIER\n"), std::vector<TModemOutcome>{TModemOutcome::Connect});
  EXPECT_EQ(p.Answer(), "CONNECT");
  p.Reset();
  EXPECT_EQ(p.Answer(), "");
}

}  // namespace
