// The current-data sheet written from a block, and the texts of the edit
// records it prints.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "basebrowse/ArchiveValueTexts.h"
#include "basebrowse/ConfigValueTexts.h"
#include "basebrowse/EditJournalCodes.h"
#include "basebrowse/sheet/CurrentDataSheet.h"
#include "platform/FormatSettings.h"

namespace {

using basebrowse::TSheetModule;

class Block {
 public:
  Block() : bytes_(1574, 0) {}
  Block& U8(size_t at, uint8_t v) {
    bytes_[at] = v;
    return *this;
  }
  Block& U16(size_t at, uint16_t v) { return Raw(at, &v, 2); }
  Block& U32(size_t at, uint32_t v) { return Raw(at, &v, 4); }
  Block& F32(size_t at, float v) { return Raw(at, &v, 4); }
  Block& F64(size_t at, double v) { return Raw(at, &v, 8); }
  Block& Text(size_t at, const std::string& s) { return Raw(at, s.data(), s.size()); }
  const uint8_t* data() const { return bytes_.data(); }
  size_t size() const { return bytes_.size(); }

 private:
  Block& Raw(size_t at, const void* p, size_t n) {
    std::memcpy(bytes_.data() + at, p, n);
    return *this;
  }
  std::vector<uint8_t> bytes_;
};

class CurrentDataSheetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    separator_ = platform::FormatSettings().DecimalSeparator;
    platform::FormatSettings().DecimalSeparator = '.';
  }
  void TearDown() override { platform::FormatSettings().DecimalSeparator = separator_; }
  static std::vector<std::string> English(const Block& b, int module = 0) {
    TSheetModule m;
    m.ModuleNumber = module;
    m.SerialDevice = 40123;
    m.IDDevice = 4711;
    m.Version = 412;
    return basebrowse::SheetText(basebrowse::CurrentDataSheetEN(b.data(), b.size(), m));
  }
  static bool Has(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
  char separator_ = ',';
};

TEST_F(CurrentDataSheetTest, ZeroBlockGivesTheEnglishSheet) {
  const std::string sep = "        ----------------------------------------------";
  const std::string blank(71, ' '), dashes = "--/--/-- --:--:--";
  const std::vector<std::string> expected = {
      "<emphasis>",
      "        Corrector of gas K47. fact. num №040123",
      "        Identificator: 4711 v.4.12 module 1",
      "        Enterprise  :  ",
      "        Address of installation :  ",
      "        fabr. number of pressure sensor  №00",
      "        Diameter of pipeline DN0",
      "<emphasis>",
      "        CURRENT CONFIG",
      "        Gas meter :  ",
      "        Q min   = 0.00 m3/h",
      "        Q max   = 0.0 m3/h",
      "        Type of meter contact  = normally closed",
      "        Value of pulse  = not installed",
      "        Mode: Reporting Q < Qmin are fixed in the archive of emergencies - ON.",
      "        P min   = 0.000 MPa",
      "        P max   = 0.000 MPa",
      "        T min   = 0.000 К / -273.150 `C",
      "        T max   = 0.000 К / -273.150 `C",
      "        Contract hour : 0",
      "        Method of calculation : NX19 mod. ",
      "        Density Ro                  = 0.00000 kg/m3",
      "        Nitrogen Xa ( N2 )          = 0.0000 %",
      "        Diocside Carbon Xy ( CO2 )  = 0.0000 %",
      "        Cycle of measurement  = 0 sec.",
      blank,
      "<emphasis>",
      "        PROTOCOL OF CURRENT VALUES",
      "<shrink>",
      blank,
      "        Current Time           : " + dashes,
      "        Working Time           : 0:00:00",
      "        Time of LCD operation  : 0:00:00",
      "        Time of emergency work : 0:00:00",
      sep,
      "        Working volume (counter)         = 0.0 m3",
      "        Total volume (counter + V(Qmin)) = 0.0 m3",
      "        Converted volume                 = 0.0 m3",
      "        Emergency working volume         = 0.0 m3",
      "        AEmergency converted volume      = 0.0 m3",
      sep,
      "        Working flowrate    = 0.000 m3/h",
      "        Converted flowrate  = 0.000 m3/h",
      sep,
      "        Working pressure      = 0.00000 MPa / 0.00 kPa",
      "        Working a temperature = 0.00000 К / -273.150 `C",
      "        Current pressure      =  0.00000 МПа ( 0.00 kПа )",
      "        Current temperature   = 0.000 К ( -273.150 `C )",
      "        Factor to compressibility  = 0.000000",
      "        Factor to correction       = 0.000000",
      sep,
      "        Number of 'Operator' Editions      = 0",
      "        Number of 'Administrator' Editions = 0",
      sep,
      "        KP = 0.000000",
      "        KT = 0.000000",
      sep,
      "        Mode: At the emergency to use a last working value before the damage - ON.",
      "        Mode: At emergency to use value of limits Tmin,max  Pmin,max - OFF.",
      "        Mode: pressure Constant исп. at emergency, Ра    = 0.00000 MPa (  0.00 kPa ) - OFF.",
      "        Mode: temperature Constant  at emergency, Ta = 0.00 К ( -273.15 `C ) - OFF.",
      "        Automatic transition on year term  : " + dashes,
      "        Automatic transition for winter period  : " + dashes,
      sep,
      "        Date of editings and values of composition of gas",
      "        Ro: " + dashes + " =  (  ) kg/m3",
      "        Xa: " + dashes + " =  (  ) %",
      "        Xy: " + dashes + " =  (  ) %",
      sep,
      "            User: " + dashes + " =  (  )",
      "          Admin.: " + dashes + " =  (  )",
      "        Add options:",
      "        Mode: Operating range of temperatures of method of calculation 250...340К - ON.",
      "        Mode: Operating range of pressures of method of calculation = 0.1...12МПа - ON",
      "        Mode: Checking 45 day of archive of emergencies - OFF",
      "        ",
      "        Representative `Supplier`:  ",
      "        ",
      "        ",
      "        Representative `Consumer`:  ",
  };
  const auto lines = English(Block());
  ASSERT_EQ(lines.size(), expected.size());
  for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i], expected[i]) << "line " << i;
}

TEST_F(CurrentDataSheetTest, ModuleEntriesAndDeferredInput) {
  Block b;
  // Module 1's entries differ from module 0's.
  b.F32(404, 2.0f).U32(408, 500).U16(602, 0x0001);      // module 0
  b.F32(428, 4.0f).U32(432, 250).U16(732, 0x0000);      // module 1
  b.U8(450, 0).U8(490, 1).U32(520, 0).F32(962, 0.5f);  // module 1 has no pressure sensor
  b.F64(684, 123456789.0).F64(692, 12345678.9);         // module 1's volumes
  const auto one = English(b, 1);
  EXPECT_TRUE(Has(one, "        Identificator: 4711 v.4.12 module 2"));
  // Its own contact (closed) and factor, with its own pulse value.
  EXPECT_TRUE(Has(one, "        Type of meter contact  = normally closed"));
  EXPECT_TRUE(Has(one, "        Factor conversion  = 4.000 pulse / m3 (  Value of pulse  = 0.250000 m3 / pulse )"));
  EXPECT_TRUE(Has(one, "        Sensor pressure not installed, used constant."));
  EXPECT_TRUE(Has(one, "        Preset Pressure     = 0.50000 МПа ( 500.00 kПа )"));
  EXPECT_TRUE(Has(one, "        Working volume (counter)         = 1.2345679E8 m3")) << one[36];
  // Eight digits before the point stay in fixed notation.
  const std::string total = basebrowse::FixedText(12345678.9, 8, 1);
  EXPECT_EQ(total.find('E'), std::string::npos);
  EXPECT_TRUE(Has(one, "        Total volume (counter + V(Qmin)) = " + total + " m3"));
  const auto zero = English(b, 0);
  EXPECT_TRUE(Has(zero, "        Type of meter contact  = normally opened"));
  EXPECT_TRUE(Has(zero, "        Factor conversion  = 2.000 pulse / m3 (  Value of pulse  = 0.500000 m3 / pulse )"));
  // A module out of range reads nothing of the block.
  const auto seven = English(b, 7);
  EXPECT_EQ(seven.back(), "        Module number out of range.");
  EXPECT_LT(seven.size(), 5u);

  // The deferred input stands between the separator and KP only with a time.
  const auto without = English(b, 0);
  const auto kp = std::find(without.begin(), without.end(), "        KP = 0.000000");
  ASSERT_NE(kp, without.end());
  EXPECT_EQ(*(kp - 1), "        ----------------------------------------------");
  EXPECT_EQ((kp - 2)->rfind("        Number of 'Administrator'", 0), 0u);
  b.U32(480, 12u * 86400u).F32(476, 0.68f).F32(468, 1.5f).F32(472, 0.25f);
  const auto with = English(b, 0);
  const auto kp2 = std::find(with.begin(), with.end(), "        KP = 0.000000");
  ASSERT_NE(kp2, with.end());
  EXPECT_EQ(*(kp2 - 5), "        Date remitted input : " + basebrowse::DateTimeText(12u * 86400u));
  EXPECT_EQ(*(kp2 - 4), "        Remitted entering: Density    =  0.68000 кг/м3");
  EXPECT_EQ(*(kp2 - 3), "        Remitted entering: Xa ( N2 )  = 1.5000 %");
  EXPECT_EQ(*(kp2 - 2), "        Remitted entering: Xy ( CO2 ) = 0.2500 %");
  EXPECT_EQ(with.size(), without.size() + 5);
}

TEST_F(CurrentDataSheetTest, EmergencyModesFollowTheModeWord) {
  struct Case {
    uint16_t mode;
    bool lastValue, limits, pressureOn, temperatureOn;
  } cases[] = {{0x0000, true, false, false, false},
               {0x0040, false, true, false, false},
               {0x0080, false, false, true, true},
               {0x00C0, false, true, true, true}};
  for (const Case& c : cases) {
    Block b;
    b.U16(384, c.mode).F32(484, 300.0f);
    const auto lines = English(b);
    EXPECT_TRUE(Has(lines, std::string("        Mode: At the emergency to use a last working value before the damage - ") +
                               (c.lastValue ? "ON." : "OFF.")))
        << c.mode;
    EXPECT_TRUE(Has(lines, std::string("        Mode: At emergency to use value of limits Tmin,max  Pmin,max - ") +
                               (c.limits ? "ON." : "OFF.")));
    EXPECT_TRUE(Has(lines, std::string("        Mode: pressure Constant исп. at emergency, Ра    = 0.00000 MPa (  0.00 kPa ) - ") +
                               (c.pressureOn ? "ON." : "OFF.")));
    EXPECT_TRUE(Has(lines, c.temperatureOn ? "        Mode: temperature Constant  at emergency, Та = 300.00 К ( 26.85 `C ) - ON."
                                           : "        Mode: temperature Constant  at emergency, Ta = 300.00 К ( 26.85 `C ) - OFF."));
  }
}

TEST_F(CurrentDataSheetTest, EditRecordTexts) {
  struct Case {
    uint8_t code;
    uint32_t value;
    int language;
    std::string comment, text;
  } cases[] = {
      {5, 1, 0, "", ""},
      {17, 1234, 0, basebrowse::EditCodeText(17, 0), "1.2"},
      {48, 0x48A, 0, basebrowse::EditCodeText(48, 0), "1162"},
      {73, 1000, 0, "", ""},
      {80, 1000, 1, "", ""},
      {15, 0, 0, " It Is Installed C imp, m3/pulse ", "0.000"},
      {15, 0, 1, " Установлен коэффициент преобразования C imp, м3/имп.", "0.000"},
      {16, 0, 2, basebrowse::EditCodeText(16, 2), " норм. замкнут "},
      {16, 1, 2, basebrowse::EditCodeText(16, 2), basebrowse::EditValueText(16, 1, 2)},
      {59, 0x3F800000, 0, basebrowse::EditCodeText(59, 0), "1.000000"},
      {39, 5, 0, basebrowse::EditCodeText(39, 0), ""},
      {17, 1234, 5, "", "1.2"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(basebrowse::ConfigCodeText(c.code, c.language), c.comment) << int(c.code) << " " << c.language;
    EXPECT_EQ(basebrowse::ConfigValueText(c.code, c.value, c.language), c.text) << int(c.code) << " " << c.language;
  }
  EXPECT_EQ(basebrowse::EditValueText(17, 1234, 0), "1.23");  // the journal's own rule
}

}  // namespace
