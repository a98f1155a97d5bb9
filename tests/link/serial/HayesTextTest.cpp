// Result codes, command recognition and answer splitting of the modem layer.
#include <gtest/gtest.h>

#include "link/serial/HayesText.h"
#include "link/serial/VQComModem.h"

namespace {

TEST(HayesText, ResultCodes) {
  const std::pair<const char*, int> cases[] = {
      {"OK", 0},    {"CONNECT 9600", 1}, {"3", 3},  {"6", 5},  {"5", 65535}, {"12", 65535},
      {"", -1},     {"HELLO", -1},       {"0", 0},  {"8", 7},  {"NO DIALTONE", 5},
      {"BUSY", 6},  {"0031", 3},  // numeric results are read from their first three digits
  };
  for (auto [text, code] : cases) EXPECT_EQ(ATResultToME(text), code) << '"' << text << '"';
  std::string s = "x";
  EXPECT_FALSE(ATShortToLong(s));
  EXPECT_EQ(s, "x");
  s = "7";
  EXPECT_TRUE(ATShortToLong(s));
  EXPECT_EQ(s, "BUSY");
  s = "9";
  EXPECT_TRUE(ATShortToLong(s));
  EXPECT_EQ(s, "UNKNOWN");
}

TEST(HayesText, CommandRecognition) {
  EXPECT_EQ(FindATCommand("ATDT123", "D"), 3);
  EXPECT_EQ(FindATCommand("ATX&C1&D2&K3M0", "D"), 0);  // D after an ampersand
  EXPECT_EQ(FindATCommand("at dt123", "D"), 0);         // must begin with AT
  EXPECT_EQ(FindATCommand("ATE0 H0", "H0"), 5);
  EXPECT_EQ(FindATCommand("AT+MS=11,1,300,33600", "D"), 0);
  EXPECT_EQ(FindATCommand("ATO", "O"), 3);

  struct Kind {
    const char* cmd;
    int kind;
  };
  const Kind kinds[] = {{"ATDT123", 1},         {"ATDT123;", 0},    {"ATDT123\r", 1},
                        {"ATDT123;\r", 0},      {"ATA", 2},         {"ATX&C1&D2&K3M0", 0},
                        {"ATD-555#1", 1},       {"AT&F", 0}};
  for (const auto& k : kinds) EXPECT_EQ(ATConnectKind(k.cmd), k.kind) << k.cmd;

  const std::pair<const char*, bool> writes[] = {
      {"ATS0=1", true},        {"ATE0S7=60", true},  {"ATS2?", false},
      {"AT+MS=11,1,300,33600", false}, {"ATS=5", true}, {"ATS0=", false},
      {"ats7=60", true},       {"ATDT5551234S0=1", false}};
  for (auto [cmd, w] : writes) EXPECT_EQ(HasRegisterWrite(cmd), w) << cmd;
}

// Quiet mode is never let through, but only a Q1 that is a command of its
// own turns into Q0, in place; one that belongs to another command stays.
TEST(HayesText, OnlyQuietCommandsAreTurnedOff) {
  const std::pair<const char*, const char*> cases[] = {
      {"ATQ1E0", "ATQ0E0"},          {"ATE0Q1", "ATE0Q0"},
      {"AT&Q1", "AT&Q1"},            {"ATX1&Q1", "ATX1&Q1"},
      {"ATX1&Q1Q1", "ATX1&Q1Q0"},    {"AT Q1", "AT Q0"},
      {"ATS0=0Q1", "ATS0=0Q0"},      {"AT+IFC=2,2Q1", "AT+IFC=2,2Q0"},
      {"ATQ 1", "ATQ 0"},            {"ATDT5Q1", "ATDT5Q1"},  // the dial string does not count
      {"atq1", "atq1"},              {"AT\\Q1", "AT\\Q1"}};
  for (auto [cmd, sent] : cases) EXPECT_EQ(ATResultCodesOn(cmd), sent) << cmd;
}

TEST(HayesText, AnswerSplitting) {
  std::string line;
  size_t start = 0;
  EXPECT_FALSE(ATResultLine("OK\r", line, start));  // no CR before it yet
  EXPECT_FALSE(ATResultLine("\rOK", line, start));
  ASSERT_TRUE(ATResultLine("\rOK\r", line, start));
  EXPECT_EQ(line, "OK");

  struct Case {
    const char* before;  // text before the result line's CR
    const char* last;
    const char* command;
    const char* answer;
  };
  const Case cases[] = {
      {"", "ATH", "ATH", ""},                           // no echo
      {"ATE1\r", "ATE1", "ATE1", ""},                   // echo
      {"ATI\r\r56000\r", "ATI", "ATI", "56000"},        // echo and information
      {"\r56000\r\rV2\r", "ATI", "ATI", "56000\r\n\r\nV2"},
      {"", "a/", "", ""},                               // repeat: no command known
      {"\x01\x02" "AT&V\rinfo\r", "x", "AT&V", "info"},  // control bytes ahead dropped
  };
  for (const auto& k : cases) {
    std::string cmd, ans;
    ATSplitAnswer(k.before, k.last, cmd, ans);
    EXPECT_EQ(cmd, k.command) << k.before;
    EXPECT_EQ(ans, k.answer) << k.before;
  }
}

TEST(ModemSettings, SpeedAcceptsOnlyModulationSpeeds) {
  TVQModemSettings s;
  EXPECT_EQ(s.Speed(), 33600);
  s.SetSpeed(1200);
  EXPECT_EQ(s.Speed(), 33600);
  s.SetSpeed(14400);
  EXPECT_EQ(s.Speed(), 14400);
  s.SetSpeed(0);
  EXPECT_EQ(s.Speed(), 0);
  EXPECT_EQ(s.InitString, "ATX&C1&D2&K3M0");
  EXPECT_EQ(s.ResetString, "ATZ");
  EXPECT_EQ(s.WaitRings, 2);
  EXPECT_EQ(s.DialType, dtTone);
  EXPECT_EQ(s.ConnectType, ctDial);
}

}  // namespace
