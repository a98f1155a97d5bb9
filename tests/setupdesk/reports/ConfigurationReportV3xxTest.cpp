// The configuration report of a corrector below firmware 4.xx, written
// headless over settings images built here: the line counts whatever the
// image holds, the conditional lines, the value texts with either decimal
// separator, and the Russian order.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "platform/ByteOrder.h"
#include "platform/FormatSettings.h"
#include "setupdesk/reports/ConfigurationReportV3xx.h"
#include "setupdesk/reports/ReportPane.h"
#include "support/Scopes.h"

namespace {

using setupdesk::ConfigurationReportV3xx;

// A settings image is built byte by byte, so a test can also hold values that no field setter
// would produce. The setters take byte offsets into SSetupV3xx_K47 and write little-endian; the
// offsets in the tests therefore depend on that struct's layout and must change with it. Bytes
// that a test does not set stay zero.
struct Image {
  uint8_t bytes[sizeof(SSetupV3xx_K47)] = {};
  void U32(size_t at, uint32_t v) { platform::StoreLe32(bytes + at, v); }
  void U16(size_t at, uint16_t v) { platform::StoreLe16(bytes + at, v); }
  void F(size_t at, float v) { platform::StoreLeF32(bytes + at, v); }
  // The bytes are copied into a real struct and not cast to one, which avoids alignment and
  // aliasing trouble.
  SSetupV3xx_K47 Block() const {
    SSetupV3xx_K47 b;
    std::memcpy(&b, bytes, sizeof b);
    return b;
  }
  // The block is rebuilt on every call, so a change to the image shows in the next report.
  std::vector<std::string> Report(int language) const { return ConfigurationReportV3xx(Block(), language); }
};

// Line n (1-based) of a report.
const std::string& Line(const std::vector<std::string>& lines, size_t n) { return lines.at(n - 1); }

// The separator and the clock are members, so they are in force before a test body runs and until
// it has ended. Without the fixed clock the creation time in the report could differ from pcTime
// by a second. GoogleTest makes a new fixture for each test, so every test starts from a zero
// image.
struct ReportV3xx : ::testing::Test {
  testsupport::DecimalSeparatorScope point{'.'};
  testsupport::FixedNow now{QDateTime(QDate(2026, 3, 2), QTime(9, 5, 7))};
  Image image;
  // The PC time as the process writes it (its short date and long time).
  std::string pcTime = platform::DateTimeToStr(QDateTime(QDate(2026, 3, 2), QTime(9, 5, 7)));
};

TEST_F(ReportV3xx, EveryImageGives55Or56LinesOfEightBlanksAndLanguage3None) {
  // The fixed seed gives the same 20 images on every run, so a failure can be repeated. Random
  // bytes also produce floats that are not numbers and times out of range, and none of them may
  // add or drop a line.
  std::mt19937 random(36);
  for (int round = 0; round < 20; ++round) {
    for (uint8_t& b : image.bytes) b = uint8_t(random());
    const size_t expected[3] = {55, 56, 55};
    for (int language = 0; language < 3; ++language) {
      const auto lines = image.Report(language);
      ASSERT_EQ(lines.size(), expected[language]) << "language " << language;
      for (const std::string& line : lines) EXPECT_EQ(line.substr(0, 8), "        ") << line;
    }
    EXPECT_TRUE(image.Report(3).empty());
  }
}

TEST_F(ReportV3xx, TheReportGoesBelowWhatThePaneHolds) {
  setupdesk::LinePane pane;
  pane.AppendLine("        Enterprise  :  Gas works");
  // Unlike the 4.xx report, this one appends. The line already there plus the 55 Ukrainian ones
  // make 56, and the call with language 3 must leave that count as it is.
  setupdesk::ViewMemoV3xx(pane, image.Block(), 2);
  const auto lines = pane.Lines();
  ASSERT_EQ(lines.size(), 56u);
  EXPECT_EQ(lines[0], "        Enterprise  :  Gas works");
  EXPECT_EQ(lines[1], "        ----------------------------------------------");
  EXPECT_EQ(lines[2], "        Читання даних виконане :" + pcTime);
  setupdesk::ViewMemoV3xx(pane, image.Block(), 3);
  EXPECT_EQ(pane.Lines().size(), 56u);
}

TEST_F(ReportV3xx, PulsePriceOfZeroIsNotSetAnd250GivesFactorFour) {
  // The lambda reads the image through a reference, so the calls after the change to 250 see the
  // new price. Russian has this line near the top, at 7, the other two at 24.
  auto price = [&](int language) { return Line(image.Report(language), language == 1 ? 7 : 24); };
  EXPECT_EQ(price(0), "        Price of pulse = not installed");
  EXPECT_EQ(price(1), "        Цена импульса =  не установлена");
  EXPECT_EQ(price(2), "        Ціна імпульсу = не встановлена");
  // The price is stored in thousandths of m3: 250 is 0.250 m3 per pulse, and 1000 / 250 gives 4
  // pulses per m3. A price of zero has no such factor, hence the separate text above.
  image.U32(78, 250);
  EXPECT_EQ(price(0), "        Price of pulse = 0.250 m3/pulse ( 4 pulse/m3 )");
  EXPECT_EQ(price(1), "        Цена импульса = 0.250 м3/имп. ( 4.000 имп./м3 )");
  EXPECT_EQ(price(2), "        Ціна імпульсу = 0.250 м3/имп. ( 4.000 имп./м3 )");
}

TEST_F(ReportV3xx, OnlyBitZeroOfTheModeByteNamesTheContact) {
  // 0xFE sets every bit except bit 0 and still means closed; 0x01 below sets that bit alone and
  // means open.
  image.bytes[162] = 0xFE;
  EXPECT_EQ(Line(image.Report(0), 25), "        Type of contact of counter = is orderly closed");
  EXPECT_EQ(Line(image.Report(1), 8), "        Тип контакта счетчика = нормально замкнут");
  image.bytes[162] = 0x01;
  EXPECT_EQ(Line(image.Report(0), 25), "        Type of contact of counter = orderly open");
  EXPECT_EQ(Line(image.Report(1), 8), "        Тип контакта счетчика = нормально разомкнут");
}

TEST_F(ReportV3xx, DeferredInputAndSwitchTimes) {
  const struct {
    uint32_t value;
    const char* deferred;
    const char* summer;
  } cases[] = {
      {0, "        Date remitted input : no given / is executed ",
       "        Automatic transition for year term ( -1 hour ) : --/--/-- --:--:--"},
      {0xFFFFFFFF, "        Date remitted input : --/--/-- --:--:--",
       "        Automatic transition for year term ( -1 hour ) : --/--/-- --:--:--"},
      {5184000 + 3600 * 13 + 62, "        Date remitted input : 01/03/00 13:01:02",
       "        Automatic transition for year term ( -1 hour ) : 01/03/00 13:01:02"},
  };
  for (const auto& c : cases) {
    image.U32(140, c.value);
    image.U32(212, c.value);
    image.U32(216, c.value);
    const auto lines = image.Report(0);
    EXPECT_EQ(Line(lines, 40), c.deferred);
    EXPECT_EQ(Line(lines, 53), c.summer);
    // The last 17 characters are the stamp, as in 01/03/00 13:01:02. Both switch times hold the
    // same value, so the stamps must match although the labels differ.
    EXPECT_EQ(Line(lines, 54).substr(Line(lines, 54).size() - 17), Line(lines, 53).substr(Line(lines, 53).size() - 17));
  }
}

TEST_F(ReportV3xx, VolumesKeepTheirPointWhileFixedNumbersTakeTheSeparator) {
  testsupport::DecimalSeparatorScope comma{','};
  image.U32(12, 1234);
  image.U16(16, 5);
  image.U32(18, 1234);
  image.U16(22, 0);
  // The whole part is read as signed. Its thousandths are simply written after it, so -7 and 250
  // give -7.250 and not -6.750.
  image.U32(24, uint32_t(-7));
  image.U16(28, 250);
  image.F(70, 0.68f);
  const auto lines = image.Report(0);
  EXPECT_EQ(Line(lines, 9), "        Accumulated a worker a volume   = 1234.005 m3");
  EXPECT_EQ(Line(lines, 10), "        Accumulated total volume        = 1234.000 m3");
  EXPECT_EQ(Line(lines, 11), "        Accumulated brought volume      = -7.250 m3");
  EXPECT_EQ(Line(lines, 37), "        Density Ro                 = 0,68000 kg/m3");
}

TEST_F(ReportV3xx, ThousandthsOfAThousandOrMoreAreCarriedIntoTheWholePart) {
  // 1005 thousandths are one whole and 005, so 1234 becomes 1235. The third case carries past the
  // largest signed 32-bit number, so the sum needs a wider type.
  EXPECT_EQ(setupdesk::ViewGlobalVolume_adv(1234, 1005), "1235.005");
  EXPECT_EQ(setupdesk::ViewGlobalVolume_adv(0, 65535), "65.535");
  EXPECT_EQ(setupdesk::ViewGlobalVolume_adv(2147483647, 1000), "2147483648.000");
  image.U32(30, 12);
  image.U16(34, 2999);
  EXPECT_EQ(Line(image.Report(2), 12), "        Накопичений аварійний (робочий) = 14.999 м3");
}

TEST_F(ReportV3xx, DurationsAndMeasuredValues) {
  // 59 days after 01/01/00 is 29 February, which a calendar without the leap day would show as 1
  // March. The uptime of 93784 seconds is 26:03:04, as hours are not turned into days.
  image.U32(0, 5097600);
  image.U32(4, 93784);
  image.U32(164, 0);
  image.F(46, 0.35f);
  image.F(42, 288.15f);
  image.F(54, 0.3f);
  image.F(50, 293.15f);
  image.U32(58, 2500);
  image.F(74, 3.2f);
  image.F(90, 0.1f);
  image.U32(82, 1600);
  const auto en = image.Report(0);
  EXPECT_EQ(Line(en, 4), "        Current Time           : 29/02/00 00:00:00");
  EXPECT_EQ(Line(en, 5), "        UPTIME                 : 26:03:04");
  EXPECT_EQ(Line(en, 7), "        Time of emergency work : 0:00:00");
  // The escapes stand for Cyrillic letters that look like Latin ones. Typing the Latin letter
  // instead would make the comparison fail with no visible difference.
  EXPECT_EQ(Line(en, 15), "        Working pressure     = 0.35000 MP\u0430 / 350.00 kP\u0430");
  // The single nearest to 288.15 lies slightly below it, which shows at five decimals. The three
  // decimals of the Celsius figure hide it.
  EXPECT_EQ(Line(en, 16), "        Worker a temperature  = 288.14999 \u041A / 15.000 `C");
  EXPECT_EQ(Line(en, 19), "        Worker a consuption      = 2.500 м3/ч");
  // No converted flow is stored by this test: 2.500 times the factor 3.2 gives 8.000.
  EXPECT_EQ(Line(en, 20), "        Brought consuption  = 8.000 м3/ч");
  EXPECT_EQ(Line(en, 26), "        Q min   = 1.600 m3/h");
  EXPECT_EQ(Line(en, 28), "        P min   = 0.100 MP\u0430");
  EXPECT_EQ(Line(en, 51), "        Emergency pressure     = 0.30000 МПа / 300.00 kПа");
  EXPECT_EQ(Line(en, 52), "        Emergency temperature  = 293.15 \u041A / 20.00 `C");
  EXPECT_EQ(Line(en, 2), "        Reading given is executed " + pcTime);
}

TEST_F(ReportV3xx, TheRussianProtocolPutsTheLimitsBeforeTheClock) {
  image.U32(82, 1600);
  image.U32(86, 160000);
  image.U32(0, 5184000);
  const auto ru = image.Report(1);
  EXPECT_EQ(Line(ru, 1), "        ПРОТОКОЛ КОНФИГУРИРОВАНИЯ КОРРЕКТОРА ГАЗА");
  EXPECT_EQ(Line(ru, 3), "        дата создания " + pcTime);
  EXPECT_EQ(Line(ru, 5), "        Q max   = 160.000 м3/ч");
  EXPECT_EQ(Line(ru, 6), "        Q min   = 1.600 м3/ч");
  EXPECT_EQ(Line(ru, 12).substr(0, 18), "        T max   = ");
  EXPECT_EQ(Line(ru, 13), "        Текущее время          : 01/03/00 00:00:00");
  EXPECT_EQ(Line(ru, 32), Line(ru, 2));  // the separator after the factors
  EXPECT_EQ(Line(ru, 33), "        Цикл измерения        = 0 сек.");
  EXPECT_EQ(Line(ru, 54), "        Автоматический переход на летний период ( -1 час ) : --/--/-- --:--:--");
  EXPECT_EQ(Line(ru, 56), Line(ru, 2));
}

}  // namespace
