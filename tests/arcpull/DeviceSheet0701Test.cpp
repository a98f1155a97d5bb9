/*
 * Checks how TUnpackK470701 turns a current-data record of the 07.01 corrector into two results: a
 * list of 47 value texts and a printable sheet of whole lines. Decode sets the language, unpacks a
 * record and returns the sheet, leaving the value list in a member. The tests start from one full
 * record and overwrite single fields in it, so an expected text can be traced back to a byte
 * offset. The decimal separator and the clock are fixed for the whole fixture, since both show up
 * in the texts. The last tests cover the registry file behind the heading and the sink that
 * receives the sheets.
 */
#include <gtest/gtest.h>

#include <QDateTime>

#include "RecordBytes.h"
#include "arcpull/UnpackK470701.h"
#include "platform/IniFile.h"
#include "registry/Langvige.h"
#include "support/Scopes.h"
#include "support/TempDir.h"

using arcpulltest::RecordBytes;
using arcpulltest::Time;

namespace {

using Texts = std::vector<std::string>;

// A system record with plausible values at the corrector's offsets.
RecordBytes SystemRecord() {
  // A volume is a signed whole part followed by a separate count of thousandths: 123456 and 789
  // read 123456.789. The thousandths are written after the whole part, not added to it, so -5
  // (0xFFFFFFFB) with 7 gives -5.007 and not -4.993.
  return RecordBytes(240)
      .U32(0, 86399)          // CurrentDateTime
      .U32(4, 3661)           // WorkTime
      .U32(8, 7200)           // TimeWorkLCD
      .U32(12, 123456).U16(16, 789)   // Vk
      .U32(18, 123460).U16(22, 5)     // Vw
      .U32(24, 0xFFFFFFFBu).U16(28, 7)  // Vc: -5.007
      .U32(30, 12).U16(34, 0)   // Aw
      .U32(36, 0).U16(40, 999)  // Ac
      .F32(42, 293.15f)       // Tw
      .F32(46, 0.5f)          // Pw
      .F32(50, 293.15f)       // Ta
      .F32(54, 0.35f)         // Pa
      .U32(58, 12345)         // Qmoment
      .F32(62, 1.5f)          // Xa
      .F32(66, 0.25f)         // Xy
      .F32(70, 0.68f)         // Ro
      .F32(74, 2.0f)          // Cf
      .U32(78, 1)             // Cimp
      .U32(82, 1600)          // Qmin
      .U32(86, 160000)        // Qmax
      .F32(90, 0.1f)          // Pmin
      .F32(94, 1.2f)          // Pmax
      .F32(98, 253.15f)       // Tmin
      .F32(102, 333.15f)      // Tmax
      .F32(106, 1.0f).F32(110, 2.0f)                      // K1, K2
      .F32(114, 3.0f).F32(118, 4.0f).F32(122, 5.0f)       // A, B, C
      .U16(126, 0xFFFF)       // ErrorSemaphore
      .U16(128, 65535)        // Operator
      .U16(130, 3)            // Admin
      .F32(132, 0.998765f)    // K
      .F32(136, 0.9979f)      // Zc
      .U32(140, 0)            // TimeChangeGaz
      .F32(144, 1.25f).F32(148, 0.5f).F32(152, 0.7f)
      .U8(156, 60).U8(157, 201).U8(158, 30).U8(159, 2).U8(160, 10)
      .U8(162, 0xFE)          // ConfigFlags: normally closed
      .U32(164, 60).U32(168, 120).U32(172, 180).U32(188, 240).U32(192, 300)
      .U32(212, 86400).U32(216, 172800);
}

class DeviceSheet0701 : public ::testing::Test {
 protected:
  // The sheet is returned but the value list goes into a member, so a second Decode replaces the
  // list of the first. The decoder is reused too: its language holds until the next call sets
  // another.
  Texts Decode(const RecordBytes& record, int language) {
    d.FLangvige->SetLanguage(static_cast<uint8_t>(language));
    values = d.Unpack(rkCurrent, Time(0).Span(), record.Span());
    return d.SheetLines();
  }
  // Adds the eight-space indent and compares whole lines, so callers leave the indent out. It does
  // not tell where a line stands or whether it occurs twice; checks of position index the sheet
  // instead.
  static bool Has(const Texts& sheet, const std::string& line) {
    return std::find(sheet.begin(), sheet.end(), "        " + line) != sheet.end();
  }

  // Members are built in this order and destroyed in reverse, so the separator and the fixed time
  // are in force for the whole life of d.
  testsupport::DecimalSeparatorScope sep{'.'};
  testsupport::FixedNow now{QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9))};
  TUnpackK470701 d;
  Texts values;
};

TEST_F(DeviceSheet0701, ValueListFollowsTheTitles) {
  Decode(SystemRecord(), 0);
  // Fatal on purpose: the indexes below go up to 46 and would run past the end of a shorter list.
  ASSERT_EQ(values.size(), 47u);
  EXPECT_EQ(values[0], "1:01:01");  // working time, as its title says
  EXPECT_EQ(values[1], "2:00:00");
  EXPECT_EQ(values[2], "123456.789");
  EXPECT_EQ(values[4], "-5.007");
  EXPECT_EQ(values[6], "0.999");
  EXPECT_EQ(values[7], "293.14999");  // the single 293.15 at 8 digits
  EXPECT_EQ(values[8], "0.50000");
  EXPECT_EQ(values[9], "293.15");
  // The field counts thousandths: 12345 becomes 12.345, just as the pulse price of 1 becomes 0.001
  // at index 16.
  EXPECT_EQ(values[11], "12.345");
  EXPECT_EQ(values[14], "0.6800");
  EXPECT_EQ(values[16], "0.001");
  EXPECT_EQ(values[20], "1.2");  // Pmax with one decimal, for the report headers
  EXPECT_EQ(values[28], " ");
  EXPECT_EQ(values[29], "65535");
  EXPECT_EQ(values[32], "0.997900");
  EXPECT_EQ(values[33], "01/01/00 00:00:00");  // also when no composition is pending
  EXPECT_EQ(values[40], " AGA8-92DC");
  EXPECT_EQ(values[41], "10");
  EXPECT_EQ(values[46], "0:05:00");
}

TEST_F(DeviceSheet0701, EnglishSheet) {
  platform::TIniFile* none = nullptr;
  // Without a registry the heading is still printed, with "Unknow" where a value would stand. The
  // 0 after № belongs to the fixed text: serial 1234 gives №01234 in the registry test.
  d.FReestr = none;
  const Texts sheet = Decode(SystemRecord(), 0);
  ASSERT_EQ(sheet.size(), 68u);
  EXPECT_EQ(sheet[0], "        Corrector of gas K47. fact. num №0Unknow");  // no registry file
  EXPECT_EQ(sheet[1], "         Identificator: Unknow");
  EXPECT_EQ(sheet[7], "        ----------------------------------------------");
  EXPECT_EQ(sheet[8], "        Reading given is executed 06.05.24 07:08:09");
  EXPECT_EQ(sheet[10], "        Current Time           : 01/01/00 23:59:59");
  EXPECT_TRUE(Has(sheet, "Accumulated brought volume      = -5.007 m3"));
  // Both units come from one stored number: 0.5 times 1000 is 500 kPa, and 293.15 K less 273.15 is
  // 20 `C. Lines must match byte for byte and mix alphabets (м3/ч beside m3/pulse), so a unit
  // retyped in look-alike letters no longer matches.
  EXPECT_TRUE(Has(sheet, "Working pressure     = 0.50000 MPа / 500.00 kPа"));
  EXPECT_TRUE(Has(sheet, "Worker a temperature  = 293.14999 К / 20.000 `C"));
  EXPECT_TRUE(Has(sheet, "Worker a consuption      = 12.345 м3/ч"));
  // The working flow 12.345 times the factor 2.0 stored at offset 74.
  EXPECT_TRUE(Has(sheet, "Brought consuption  = 24.690 м3/ч"));
  EXPECT_TRUE(Has(sheet, "Price of pulse = 0.001 m3/pulse ( 1000 pulse/m3 )"));
  EXPECT_TRUE(Has(sheet, "Type of contact of counter = is orderly closed"));
  EXPECT_TRUE(Has(sheet, "P max   = 1.200 MPа"));
  EXPECT_TRUE(Has(sheet, "T min   = 253.150 К / -20.000 `C"));
  EXPECT_TRUE(Has(sheet, "Method of calculation : GERG-91 mod. "));
  // A zero time at offset 140 prints this phrase on the sheet, while the value list shows the same
  // zero as 01/01/00 00:00:00.
  EXPECT_TRUE(Has(sheet, "Date remitted input : no given / is executed "));
  EXPECT_TRUE(Has(sheet, "Col. Editings 'Operator'      = 65535"));
  EXPECT_TRUE(Has(sheet, "Factors of sensor of pressure.    A = 3.000000 B = 4.000000 C = 5.000000"));
  EXPECT_TRUE(Has(sheet, "Emergency pressure     = 0.35000 МПа / 350.00 kПа"));
  EXPECT_TRUE(Has(sheet, "Emergency temperature  = 293.15 К / 20.00 `C"));
  // Times are seconds counted from 01/01/00, so 172800, two full days, lands on 03/01/00.
  EXPECT_TRUE(Has(sheet, "Automatic transition for winter period ( +1 hour ) : 03/01/00 00:00:00"));
  // These filler lines are a lone space without the indent, so Has could not find them.
  for (size_t i = 60; i < 67; ++i) EXPECT_EQ(sheet[i], " ") << i;
  EXPECT_EQ(sheet[67],
            "        Representative `Supplier`:  __________________         Representative "
            "`Consumer`:  __________________");
}

TEST_F(DeviceSheet0701, RussianAndUkrainianSheets) {
  const Texts ru = Decode(SystemRecord(), 1);
  EXPECT_EQ(ru.size(), 66u);  // no reading-time line and its separator
  EXPECT_EQ(ru[8], "        Текущее Время          : 01/01/00 23:59:59");
  EXPECT_TRUE(Has(ru, "Цена импульса = 0.001 м3/имп. ( 1000.000 имп./м3 )"));
  EXPECT_TRUE(Has(ru, "Тип контакта счетчика = нормально замкнут"));
  EXPECT_EQ(ru[0], "        Корректор газа K47. зав. номер №0Неизвестно");
  const Texts uk = Decode(SystemRecord(), 2);
  EXPECT_EQ(uk.size(), 68u);
  EXPECT_EQ(uk[8], "        Читання даних виконане :06.05.24 07:08:09");
  EXPECT_TRUE(Has(uk, "Ціна импульса = 0.001 м3/имп. ( 1000.000 имп./м3 )"));
  EXPECT_TRUE(Has(uk, "Робоча температура   = 293.14999 К / 20.000 `C"));
  EXPECT_EQ(uk.back(),
            "        Представник `Постачальника`: __________________        Представник "
            "`Користувача`: __________________");
  // The language affects only the sheet here: it comes back empty, yet the record is still
  // unpacked into its 47 values.
  EXPECT_TRUE(Decode(SystemRecord(), 3).empty());  // no texts in another language
  EXPECT_EQ(values.size(), 47u);
}

TEST_F(DeviceSheet0701, ConditionalLines) {
  RecordBytes r = SystemRecord();
  // Each change flips one conditional line. A zero pulse price has no reciprocal to print, so
  // words replace it. Only the lowest bit of byte 162 picks the contact text: 0xFE, with every
  // other bit set, reads closed and 0x01 reads open. A temperature of 0 K is still converted and
  // printed as -273.150.
  r.U32(78, 0).U8(162, 0x01).U32(140, 86399).F32(42, 0.0f);
  for (int language : {0, 1, 2}) {
    const Texts sheet = Decode(r, language);
    const char* notSet[] = {"Price of pulse = not installed", "Цена импульса =  не установлена",
                            "Ціна импульса = не встановлена"};
    EXPECT_TRUE(Has(sheet, notSet[language])) << language;
  }
  const Texts en = Decode(r, 0);
  EXPECT_TRUE(Has(en, "Type of contact of counter = orderly open"));
  EXPECT_TRUE(Has(en, "Date remitted input : 01/01/00 23:59:59"));
  EXPECT_TRUE(Has(en, "Worker a temperature  = 0.00000 К / -273.150 `C"));
  r.U8(159, 7);
  // With 2 in byte 159 this value was a method name; 7 has none and gives two blanks, without
  // spoiling the rest of the list.
  Decode(r, 0);
  EXPECT_EQ(values[40], "  ");
}

// 0xFFFFFFFF in both switch times marks the automatic summer and winter
// switch as off: the sheet shows no date there (not one in the year 2136).
TEST_F(DeviceSheet0701, SwitchTimesMarkedOffShowNoDate) {
  RecordBytes r = SystemRecord();
  r.U32(212, 0xFFFFFFFFu).U32(216, 0xFFFFFFFFu);
  const Texts en = Decode(r, 0);
  EXPECT_TRUE(Has(en, "Automatic transition for year term ( -1 hour ) : --/--/-- --:--:--"));
  EXPECT_TRUE(Has(en, "Automatic transition for winter period ( +1 hour ) : --/--/-- --:--:--"));
  const Texts ru = Decode(r, 1);
  EXPECT_TRUE(Has(ru, "Автоматический переход на летний период ( -1 час ) : --/--/-- --:--:--"));
  // A set switch time is still shown as a date.
  r.U32(216, 172800);
  // The summer field stays at 0xFFFFFFFF, so each switch line goes by its own field.
  EXPECT_TRUE(Has(Decode(r, 0), "Automatic transition for winter period ( +1 hour ) : 03/01/00 00:00:00"));
}

TEST_F(DeviceSheet0701, HeaderComesFromTheRegistryFile) {
  testsupport::TempDir dir;
  platform::TIniFile reestr(dir.File("K47Reestr.ini"));
  reestr.WriteString("DeviceInfo", "SerialDevice", "1234");
  reestr.WriteString("DeviceInfo", "NameFirm", "Gas works");
  // The decoder holds a bare pointer to this local file object, so decoding has to happen while it
  // is in scope.
  d.FReestr = &reestr;
  const Texts sheet = Decode(SystemRecord(), 0);
  EXPECT_EQ(sheet[0], "        Corrector of gas K47. fact. num №01234");
  EXPECT_EQ(sheet[2], "        Enterprise  :  Gas works");
  // The fallback works key by key: a registry that is present but lacks one entry still fills the
  // other heading lines.
  EXPECT_EQ(sheet[6], "        Diameter of pipe line DNUnknow");  // the key is missing
}

TEST_F(DeviceSheet0701, TheSinkReceivesEverySheet) {
  Texts received;
  int calls = 0;
  // Unpack itself calls the sink, once for each current record, before Decode returns.
  SetDeviceSheetSink([&](const Texts& lines) {
    received = lines;
    ++calls;
  });
  const Texts sheet = Decode(SystemRecord(), 0);
  EXPECT_EQ(received, sheet);
  d.Unpack(rkCurrent, Time(0).Span(), RecordBytes(100).Span());  // damaged: an empty page
  EXPECT_TRUE(received.empty());
  EXPECT_EQ(calls, 2);
  // A day record does not reach the sink at all, so the count stays at 2.
  d.Unpack(rkDay, Time(0).Span(), RecordBytes(50).Span());
  EXPECT_EQ(calls, 2);
  // The sink is set through a free function and its lambda refers to locals of this test, so it
  // must be removed before they go.
  SetDeviceSheetSink(nullptr);
}

}  // namespace
