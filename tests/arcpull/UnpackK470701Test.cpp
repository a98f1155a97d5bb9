/*
 * Checks the decoder that turns a binary archive record into the texts of one table row. Unpack
 * takes a record kind with either the time and record bytes or a table standing on a row; Titles
 * and Masks give the matching headings and width samples. The decoder keeps state between calls:
 * the last results, which an unknown kind returns again, and whether the last row carried a
 * temperature. Records are built byte by byte at their offsets, so the tests also pin the stored
 * layout.
 */
#include <gtest/gtest.h>

#include "RecordBytes.h"
#include "arcpull/UnpackK470701.h"
#include "components/VQCustomTable.h"
#include "support/Scopes.h"
#include "support/TempDir.h"
#include "registry/Langvige.h"

using arcpulltest::RecordBytes;
using arcpulltest::Time;

namespace {

using Texts = std::vector<std::string>;

// A day record whose every field holds a different value.
RecordBytes DayRecord() {
  // Different values make swapped columns visible. The word at offset 28 packs two: the upper 14
  // bits hold 4315, which is 0.00 degrees, and the lower 18 hold 1234, which is 0.1234 of
  // pressure.
  return RecordBytes(50)
      .U32(0, 86400)
      .U32(4, 11)        // Vk_Global
      .U32(8, 22)        // Vk_Period
      .U32(12, 33)       // Vw_Period
      .U32(16, 44)       // Vc_Period
      .U32(20, 5)        // Aw_Period
      .U32(24, 6)        // Ac_Period
      .U32(28, (4315u << 18) | 1234)
      .U32(32, 3600)     // Perror
      .U32(36, 60)       // Terror
      .U32(40, 1)        // Qerror
      .U32(44, 7200)     // Qmin
      .U8(48, 255)       // Operator
      .U8(49, 2);        // Admin
}

TEST(UnpackK470701, DayColumnsShowStandardBeforeWorkingVolume) {
  testsupport::DecimalSeparatorScope sep('.');
  TUnpackK470701 d;
  // The columns do not follow the record: Vc at offset 16 (44, shown as 4.4) comes before Vw at
  // offset 12 (33, shown as 3.3). Aw and Ac keep their stored order.
  EXPECT_EQ(d.Unpack(rkDay, Time(86400).Span(), DayRecord().Span()),
            (Texts{"01-02/01/00 00:00", "1.1", "2.2", "4.4", "3.3", "0.005", "0.006", "0.1234",
                   "0.00", "1:00:00", "0:01:00", "0:00:01", "2:00:00", "255", "2"}));
  EXPECT_TRUE(d.RowHasTemperature());
  EXPECT_EQ(d.Unpack(rkDayVolumes, Time(86400).Span(), DayRecord().Span()),
            (Texts{"01-02/01/00 00:00", "1.1", "2.2", "4.4", "3.3", "0.005", "0.006", "0.1234",
                   "0.00"}));
  // The alarm-time view: Qmin before Qerror, then the same times in seconds.
  EXPECT_EQ(d.Unpack(rkDayEvents, Time(86400).Span(), DayRecord().Span()),
            (Texts{"01-02/01/00 00:00", "1.1", "255", "2", "1:00:00", "0:01:00", "2:00:00",
                   "0:00:01", "3600", "60", "7200", "1"}));
  // These are the event row's two counters and its four closing values in seconds, without the
  // date, the volume and the h:mm:ss texts.
  EXPECT_EQ(d.UnpackDayCounts(DayRecord().Span()),
            (Texts{"255", "2", "3600", "60", "7200", "1"}));
}

TEST(UnpackK470701, AnUnknownKindReturnsThePreviousRow) {
  TUnpackK470701 d;
  const Texts day = d.Unpack(rkDay, Time(86400).Span(), DayRecord().Span());
  // The bytes passed here are zeros, so a row equal to the day's can only be the one kept from
  // before.
  for (int kind : {3, 7, 10, 13, -1})
    EXPECT_EQ(d.Unpack(kind, Time(0).Span(), RecordBytes(50).Span()), day) << kind;
  d.Masks(rkEvent);
  const Texts masks = d.Masks(rkEvent);
  // Masks has no entry of its own for rkDay or rkHour, so both calls return the event masks. A
  // kind that needs column widths must be one that Masks handles.
  EXPECT_EQ(d.Masks(rkDay), masks);
  EXPECT_EQ(d.Masks(rkHour), masks);
  const Texts titles = d.Titles(rkHour);
  EXPECT_EQ(d.Titles(3), titles);
}

TEST(UnpackK470701, HourEventEditAndUserRows) {
  testsupport::DecimalSeparatorScope sep(',');
  TUnpackK470701 d;
  // The packed word at offset 20 precedes K at offset 24, but the row shows K first. With all 18
  // lower bits set and the upper ones zero, the pressure is 26,2143 and the temperature text is
  // -273,15, the mark of a missing value.
  const RecordBytes hour = RecordBytes(28)
                               .U32(0, 100)
                               .U32(4, 200)
                               .U32(8, 300)
                               .U32(12, 1500)
                               .U32(16, 2500)
                               .U32(20, 0x3FFFF)  // no temperature
                               .F32(24, 0.9987654f);
  EXPECT_EQ(d.Unpack(rkHour, Time(3600).Span(), hour.Span()),
            (Texts{"01/01/00 00-01:00", "10,0", "20,0", "30,0", "1,500", "2,500", "0,998765",
                   "26,2143", "-273,15"}));
  EXPECT_FALSE(d.RowHasTemperature());

  // A K that is not a number is carried to the text as such.
  const RecordBytes nanK = RecordBytes(28).U32(24, 0x7FC00000u);
  // Column 6 is K; the bits go in through U32 so that they reach the record unchanged.
  EXPECT_EQ(d.Unpack(rkHour, Time(3600).Span(), nanK.Span())[6], "NAN");

  // Vw and Vc sit at offsets 10 and 14 and are signed.
  RecordBytes event = RecordBytes(22).U32(0, 60).U32(4, 12345).U8(8, 11).U32(10, 0xFFFFFFFEu)
                          .U32(14, 77).U32(18, 0);
  EXPECT_EQ(d.Unpack(rkEvent, Time(60).Span(), event.Span()),
            (Texts{"01/01/00 00:01:00", " [ Q > Q max ] Mistake : Worker a consuption more Qmax",
                   "12,345 м3/ч", "-2", "77", ""}));
  // A duration of 0 gives an empty text, not 0:00:00; 3661 seconds give 1:01:01.
  event.U32(18, 3661);
  EXPECT_EQ(d.Unpack(rkEvent, Time(60).Span(), event.Span())[5], "1:01:01");

  // For code 23 the value 300 at offset 4 is shown as 44, its low byte (300 - 256); 10 fits in a
  // byte and stays 10.
  const RecordBytes edit = RecordBytes(14).U32(0, 0).U32(4, 300).U32(8, 10).U8(12, 23);
  EXPECT_EQ(d.Unpack(rkEdit, Time(1).Span(), edit.Span()),
            (Texts{"01/01/00 00:00:01", " It Is Installed Cycle of measurement, sec. ", "44",
                   "10"}));

  // The raw temperature 4316 lies one step above the zero point 4315, hence 0,01.
  const RecordBytes user = RecordBytes(16).U32(4, 5).U32(8, 15).U32(12, (4316u << 18) | 10000);
  EXPECT_EQ(d.Unpack(rkUser, Time(0).Span(), user.Span()),
            (Texts{"01/01/00 00:00:00", "0,5", "1,5", "1,0000", "0,01"}));
  EXPECT_TRUE(d.RowHasTemperature());
}

TEST(UnpackK470701, TitlesFollowTheColumnsInTheCatalogueLanguage) {
  TUnpackK470701 d;
  EXPECT_EQ(d.Titles(rkHour),
            (Texts{"Date_Time_Date", "Houre_Vk_Global", "Houre_Vw_Global", "Houre_Vc_Global",
                   "Houre_Aw_Period", "Houre_Ac_Period", "Houre_K", "Houre_P", "Houre_T"}));
  // The language is looked up at each Titles call, so a switch takes effect on a decoder already
  // in use.
  d.FLangvige->SetLanguage(2);
  const Texts day = d.Titles(rkDay);
  ASSERT_EQ(day.size(), 15u);
  EXPECT_EQ(day.front(), "Час");
  // The titles must keep the order Unpack gives the values, or each volume would stand under the
  // other's heading.
  EXPECT_EQ(day[3], "Vc,м3");  // standard volume before Vw+V(Qmin)
  EXPECT_EQ(day[4], "Vw+V(Qmin),м3");
  EXPECT_EQ(day.back(), "Адмін.");
  d.FLangvige->SetLanguage(1);
  const Texts current = d.Titles(rkCurrent);
  ASSERT_EQ(current.size(), 47u);
  EXPECT_EQ(current[0], "Рабочее Время");
  EXPECT_EQ(current[46], "Время работы при Q < Qmin");
  struct Count {
    int kind;
    size_t n;
  } counts[] = {{4, 4}, {5, 6}, {6, 5}, {11, 9}, {12, 9}, {21, 9}, {22, 9},
                {61, 5}, {62, 5}, {121, 8}, {122, 8}};
  for (const Count& c : counts) EXPECT_EQ(d.Titles(c.kind).size(), c.n) << c.kind;
  EXPECT_EQ(d.Titles(121)[2], "кол. редакций");
}

TEST(UnpackK470701, MasksStandForTheWidestText) {
  TUnpackK470701 d;
  const std::string date = "00.00.0000 00.00.00";
  // The current reading has 47 titles but two masks, because the viewer lists it as a column of
  // titles beside a column of values.
  EXPECT_EQ(d.Masks(rkCurrent), (Texts{std::string(46, '0'), std::string(40, '0')}));
  EXPECT_EQ(d.Masks(rkEvent), (Texts{date, std::string(49, '0'), "000000000000", "000000000000",
                                     "000000000000", "000000000000"}));
  const Texts day = d.Masks(rkDayVolumes);
  ASSERT_EQ(day.size(), 9u);
  EXPECT_EQ(day[1].size(), 15u);
  EXPECT_EQ(day[8].size(), 7u);
  // Unpack gives twelve texts for this kind; eight masks are those twelve less the four closing
  // values in seconds.
  EXPECT_EQ(d.Masks(rkDayEvents).size(), 8u);
  EXPECT_EQ(d.Masks(22).size(), 9u);
  EXPECT_EQ(d.Masks(rkEdit), (Texts{date, std::string(49, '0'), std::string(24, '0'),
                                    std::string(24, '0')}));
  EXPECT_EQ(d.Masks(rkUser).size(), 5u);
}

// A record shorter than its layout or a table without its fields gives the
// kind's columns, empty, never a read past the bytes.
TEST(UnpackK470701, DamagedRecordsGiveEmptyTexts) {
  TUnpackK470701 d;
  // One byte short of 50 already empties the whole row: Texts(15) is fifteen empty strings, so a
  // caller can still fill every column. Unlike an unknown kind, a known kind with bad bytes does
  // not bring back the previous row.
  EXPECT_EQ(d.Unpack(rkDay, Time(0).Span(), RecordBytes(49).Span()), Texts(15));
  EXPECT_EQ(d.Unpack(rkEvent, RecordBytes(3).Span(), RecordBytes(22).Span()), Texts(6));
  EXPECT_EQ(d.Unpack(rkCurrent, Time(0).Span(), RecordBytes(239).Span()), Texts(47));
  // The rejected current reading leaves no sheet either.
  EXPECT_TRUE(d.SheetLines().empty());
  EXPECT_EQ(d.UnpackDayCounts(RecordBytes(10).Span()), Texts(6));
  TVQCustomTable closed;
  EXPECT_EQ(d.Unpack(&closed, rkHour), Texts(9));
  EXPECT_EQ(d.Unpack(nullptr, rkUser), Texts(5));
}

// The table route: the decoder reads the fields the table points at, with
// the lengths its description gives.
TEST(UnpackK470701, ReadsTheRowATableIsOn) {
  testsupport::TempDir dir;
  TVQCustomTable t;
  t.SetPath(dir.Path());
  t.CreateTable("Day", "DateTimeDevice,C,4,0,true,FormatDay,C,50,0,false,MarkerOld,C,4,0,false");
  t.SetTableName("Day");
  ASSERT_TRUE(t.OpenVQTable());
  // The records are named objects because FieldsPtr holds bare pointers to their bytes, which must
  // stay valid until PostBin has written the row.
  const RecordBytes time = Time(86400), marker = RecordBytes(4).U32(0, 9);
  const RecordBytes day = DayRecord();
  t.Insert();
  t.FieldsPtr = {time.Bytes().data(), day.Bytes().data(), marker.Bytes().data()};
  ASSERT_TRUE(t.PostBin());
  // Unpack does not choose a row; it decodes the one the table stands on.
  t.GoToRec(0);
  TUnpackK470701 d;
  EXPECT_EQ(d.Unpack(&t, rkDay)[0], "01-02/01/00 00:00");
  EXPECT_EQ(d.Unpack(&t, rkDay)[13], "255");
  EXPECT_EQ(d.UnpackDayCounts(&t)[5], "1");

  // A description whose record field is shorter than the layout.
  TVQCustomTable s;
  s.SetPath(dir.Path());
  s.CreateTable("Short", "DateTimeDevice,C,4,0,true,FormatDay,C,20,0,false");
  s.SetTableName("Short");
  ASSERT_TRUE(s.OpenVQTable());
  s.Insert();
  s.FieldsPtr = {time.Bytes().data(), day.Bytes().data()};
  ASSERT_TRUE(s.PostBin());
  s.GoToRec(0);
  // The source record has all 50 bytes, but the description declares 20, and that length decides.
  // The decoder has just produced a full day row, so the empty texts also show that none of it is
  // left.
  EXPECT_EQ(d.Unpack(&s, rkDay), Texts(15));
}

}  // namespace
