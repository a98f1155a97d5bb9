// The collection page's value texts with either decimal mark, and the poll
// period in milliseconds.
#include <gtest/gtest.h>

#include "setupdesk/collect/ChannelTexts.h"
#include "support/Scopes.h"

namespace {

using namespace setupdesk;

// Volume texts put the growth since the start value in brackets: 1246.5 less 1234.5 gives 12,000,
// and a true flag gives dashes instead. The optional last argument sets the decimals of that
// growth, so 1240.25 less 1240.0 with 5 reads 0,25000. Flow texts divide by 1000, after the factor
// if one is given: 12345 * 3.41 / 1000 shows as 42,096.
TEST(ChannelTexts, ValuesWithEitherDecimalMark) {
  for (char mark : {',', '.'}) {
    // The scope must stand before the table, because the shown texts are built while the table is
    // initialised.
    testsupport::DecimalSeparatorScope scope(mark);
    struct Case {
      std::string shown, expected;
    } cases[] = {
        {VolumeNowText(1, 1234.5, 0, true), "1234,500 м3 ( --- )"},
        {VolumeNowText(1, 1246.5, 1234.5, false), "1246,500 м3 ( 12,000 м3 )"},
        {VolumeNowText(1, 1240.25, 1240.0, false, 5), "1240,250 м3 ( 0,25000 м3 )"},
        {VolumeNowText(1, 123456789.5, 0, true), "1,2345679E8 м3 ( --- )"},
        {PressureNowText(1, 0.3512), "0,35120 МПа ( 351,20 kПа )"},
        {TemperatureNowText(1, 283.25), "283,250 К ( 10,100 `C )"},
        {FlowNowText(12345), "12,345"},
        {FlowNowText(12345, 3.41), "42,096"},
    };
    for (Case& c : cases) {
      // Expected texts are written once with commas and turned to the mark under test, so a comma
      // here may only stand for the decimal mark.
      for (char& ch : c.expected)
        if (ch == ',') ch = mark;
      EXPECT_EQ(c.shown, c.expected) << mark;
    }
  }
}

// The units follow the window's language; the English window shows no
// Cyrillic unit.
TEST(ChannelTexts, UnitsInTheWindowsLanguage) {
  testsupport::DecimalSeparatorScope scope(',');
  struct Case {
    std::string shown, expected;
  } cases[] = {
      {VolumeNowText(0, 1246.5, 1234.5, false), "1246,500 m3 ( 12,000 m3 )"},
      {VolumeNowText(0, 1234.5, 0, true), "1234,500 m3 ( --- )"},
      {PressureNowText(0, 0.3512), "0,35120 MPa ( 351,20 kPa )"},
      {TemperatureNowText(0, 283.25), "283,250 K ( 10,100 `C )"},
      {VolumeNowText(2, 1246.5, 1234.5, false), "1246,500 м3 ( 12,000 м3 )"},
      {PressureNowText(2, 0.3512), "0,35120 МПа ( 351,20 kПа )"},
      {TemperatureNowText(2, 283.25), "283,250 К ( 10,100 `C )"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.shown, c.expected);
}

// Minutes times 60000: 0.0001 gives 6 ms, and a period of 0 stays 0 instead of being raised to
// some minimum.
TEST(ChannelTexts, PollPeriod) {
  struct Case {
    double minutes;
    int ms;
  } cases[] = {{0.5, 30000}, {1, 60000}, {2, 120000}, {0.0001, 6}, {0, 0}};
  for (const Case& c : cases) EXPECT_EQ(RepeatIntervalMs(c.minutes), c.ms) << c.minutes;
}

}  // namespace
