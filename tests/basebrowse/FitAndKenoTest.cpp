// The two stand-alone statistics components: the least-squares polynomial
// fit and the draw statistics over a draw file.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <numeric>
#include <string>
#include <vector>

#include "basebrowse/stats/Keno.h"
#include "basebrowse/stats/PolynomApproxLeastSquares.h"
#include "platform/Stream.h"
#include "support/DialogRecorder.h"
#include "support/TempDir.h"
#include "support/Packed.h"

namespace {

// ---------------------------------------------------------------------------
// The fit.

std::vector<double> Fit(const std::vector<double>& x, const std::vector<double>& y, int degree) {
  // SetXData and SetYData take bare pointers with no length, so the point count must be set first.
  // It also has to come before the data because setting it zeroes the points. The degree follows
  // the count because it must stay below it.
  TPolynomApproxLeastSquares fit;
  fit.SetPointCount(int32_t(x.size()));
  fit.SetIndexCount(degree);
  fit.SetXData(x.data());
  fit.SetYData(y.data());
  fit.CalcIntex();
  return fit.Coefficients;
}

TEST(PolynomFit, FitsLinesAndParabolas) {
  struct Case {
    std::vector<double> x, y;
    int degree;
    // Coefficients run from the constant term up, so {1, 2} means 1 + 2x. For the last case the
    // means are x = 1.5 and y = 2, the slope is 3 / 5 = 0.6 and the constant 2 - 0.6 * 1.5 = 1.1.
    std::vector<double> expected;
  } cases[] = {
      {{0, 1, 2}, {1, 3, 5}, 1, {1, 2}},
      {{0, 1, 2, 3}, {0, 1, 4, 9}, 2, {0, 0, 1}},
      {{-1, 0, 1, 2}, {2, 1, 2, 5}, 2, {1, 0, 1}},  // x below zero
      {{0, 1, 2, 3}, {1, 2, 2, 3}, 1, {1.1, 0.6}},     // not on a line: least squares
  };
  for (const Case& c : cases) {
    const std::vector<double> got = Fit(c.x, c.y, c.degree);
    ASSERT_EQ(got.size(), c.expected.size());
    for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], c.expected[i], 1e-9) << i;
  }
}

// When all x are equal, the columns of the normal equations are multiples of each other. For x =
// 2, 2, 2 and degree 1 the matrix is {3, 6}, {6, 12}, with determinant 36 - 36 = 0. The fit must
// then give degree + 1 zeros, not the result of a division by zero.
TEST(PolynomFit, UnsolvableSystemsGiveZerosWithoutNaN) {
  struct Case {
    std::vector<double> x, y;
    int degree;
  } cases[] = {
      {{2, 2, 2}, {1, 2, 3}, 1},     // all x equal: the last pivot is 0
      {{0, 0, 0}, {1, 2, 3}, 1},     // all x 0
      {{2, 2, 2, 2}, {1, 2, 3, 4}, 2},
  };
  for (const Case& c : cases) {
    const std::vector<double> got = Fit(c.x, c.y, c.degree);
    ASSERT_EQ(got.size(), size_t(c.degree + 1));
    for (double v : got) {
      EXPECT_FALSE(std::isnan(v));
      EXPECT_EQ(v, 0.0);
    }
  }
}

TEST(PolynomFit, PropertiesReplaceTheArrays) {
  TPolynomApproxLeastSquares fit;
  EXPECT_TRUE(fit.XData.empty());
  fit.CalcIntex();  // nothing to fit: no crash
  fit.SetPointCount(3);
  fit.SetIndexCount(1);
  const double x[] = {0, 1, 2}, y[] = {1, 3, 5};
  fit.SetXData(x);
  fit.SetYData(y);
  // A degree not below the point count is ignored; the data stay.
  fit.SetIndexCount(3);
  EXPECT_EQ(fit.IndexCount(), 1);
  EXPECT_EQ(fit.XData, (std::vector<double>{0, 1, 2}));
  // A new point count zeroes the points.
  fit.SetPointCount(4);
  EXPECT_EQ(fit.XData, (std::vector<double>{0, 0, 0, 0}));
  EXPECT_EQ(fit.YData, (std::vector<double>{0, 0, 0, 0}));
  // The refused degree 3 left degree 1 in force, and the new point count did not change it, so
  // there are still two coefficients and two matrix rows.
  EXPECT_EQ(fit.Coefficients.size(), 2u);
  EXPECT_EQ(fit.Matrix.size(), 2u);
  // 0 to the power 0 has to be 1, because the constant term of a fit counts every point once, also
  // one at x = 0. A negative base must work too, since x may lie below zero.
  struct Pow {
    double base, exponent, result;
  } pows[] = {{0, 0, 1}, {2, 3, 8}, {0, 2, 0}, {-2, 2, 4}};
  for (const Pow& p : pows) EXPECT_EQ(TPolynomApproxLeastSquares::Mypow(p.base, p.exponent), p.result);
}

// ---------------------------------------------------------------------------
// Draw statistics.

std::string Line(int number, const std::vector<int>& balls) {
  // The fields are the draw number, a date of exactly 10 characters, a one-letter mark and a code,
  // with one blank between them.
  std::string line = std::to_string(number) + " 01.02.2005 A 7 ";
  // Each number is followed by a blank, the last one too. The loader refuses a line that lacks the
  // closing blank.
  for (int b : balls) line += std::to_string(b) + " ";
  return line;
}
// Twenty consecutive numbers make one full draw. The largest usable start is 61, which gives
// 61..80.
std::vector<int> Range(int from) {
  std::vector<int> v(20);
  std::iota(v.begin(), v.end(), from);
  return v;
}

class KenoTest : public ::testing::Test {
 protected:
  // The recorder is one instance shared by all tests, so requests left by an earlier test would
  // upset the counts checked here.
  void SetUp() override { testsupport::DialogRecorder::Instance().Clear(); }
  // Each call writes a new file name, so several loads in one test do not overwrite each other.
  // Binary mode keeps the line ends exactly CR LF on every platform.
  std::string File(const std::vector<std::string>& lines) {
    const std::string path = dir_.File("draws" + std::to_string(files_++) + ".txt");
    std::ofstream out(path, std::ios::binary);
    for (const auto& l : lines) out << l << "\r\n";
    return path;
  }
  // The records of a combination stream: numbers, then Count and DrawsAgo.
  struct TRecord {
    std::vector<int> numbers;
    int count, ago;
  };
  // A record is k number bytes, a spare byte if k is odd, then two 16-bit values with the low byte
  // first. That makes 2 + 0 + 4 = 6 bytes for pairs and 3 + 1 + 4 = 8 for triples.
  static std::vector<TRecord> Records(const platform::TMemoryStream& s, int k) {
    const auto& b = s.Bytes();
    const size_t size = size_t(k + (k % 2) + 4);
    std::vector<TRecord> out;
    for (size_t at = 0; at + size <= b.size(); at += size) {
      TRecord r;
      r.numbers.assign(b.begin() + long(at), b.begin() + long(at) + k);
      const size_t tail = at + size_t(k + k % 2);
      r.count = int16_t(b[tail] | b[tail + 1] << 8);
      r.ago = int16_t(b[tail + 2] | b[tail + 3] << 8);
      out.push_back(r);
    }
    // The loop stops before an incomplete record and would pass over it silently, so the leftover
    // bytes are checked here.
    EXPECT_EQ(b.size() % size, 0u);
    return out;
  }
  testsupport::TempDir dir_;
  int files_ = 0;
  TKeno keno_;
};

TEST_F(KenoTest, LoadsTheWindowAndCountsNumbers) {
  std::vector<int> reversed = Range(61);
  std::reverse(reversed.begin(), reversed.end());
  ASSERT_TRUE(keno_.LoadFromFile(File({Line(101, Range(1)), Line(102, Range(11)), Line(103, reversed)})));
  EXPECT_EQ(keno_.AllRecordCount(), 3);
  EXPECT_EQ(keno_.VisibleRecordCount(), 3);
  EXPECT_EQ(testsupport::Copy(keno_.AllRecords[2].Number), 103);
  EXPECT_STREQ(keno_.AllRecords[2].Date, "01.02.2005");
  EXPECT_EQ(keno_.AllRecords[2].Mark, 'A');
  EXPECT_EQ(keno_.AllRecords[2].Code, 7);
  EXPECT_EQ(keno_.AllRecords[2].Balls[0], 80);        // file order
  EXPECT_EQ(keno_.VisibleRecords[2].Balls[0], 61);    // ascending
  // 11..20 twice, 1..10 and 21..30 and 61..80 once, the rest never.
  EXPECT_EQ(keno_.CountArray.Counts[0], 1);
  // Counts is indexed by the number less one: index 14 is number 15, which lies in both 1..20 and
  // 11..30.
  EXPECT_EQ(keno_.CountArray.Counts[14], 2);
  EXPECT_EQ(keno_.CountArray.Counts[40], 0);
  EXPECT_EQ(keno_.CountArray.Balls[79], 80);
  // Ascending count, ties by number: 31..60 first (0), 11..20 last (2).
  EXPECT_EQ(keno_.CountSortedArray.Balls[0], 31);
  EXPECT_EQ(keno_.CountSortedArray.Counts[0], 0);
  // The 30 numbers never drawn fill indexes 0..29, the 40 drawn once 30..69, and 11..20 fill
  // 70..79, so number 20 comes last.
  EXPECT_EQ(keno_.CountSortedArray.Balls[79], 20);
  EXPECT_EQ(keno_.CountSortedArray.Counts[79], 2);
}

TEST_F(KenoTest, MalformedLinesAreRefusedAndChangeNothing) {
  ASSERT_TRUE(keno_.LoadFromFile(File({Line(1, Range(1)), Line(2, Range(21))})));
  std::vector<int> zero = Range(1), high = Range(1), twice = Range(1);
  // Valid numbers run from 1 to 80 and may not repeat within a draw. These three lines break one
  // of those rules each and are otherwise well formed.
  zero[3] = 0;
  high[3] = 81;
  twice[3] = twice[4];
  std::string noBlank = Line(3, Range(1));
  noBlank.pop_back();
  const std::string cases[] = {
      Line(3, zero), Line(3, high), Line(3, twice), noBlank,
      "3 01.02.2005 A 7 1 2 3 ",           // numbers missing
      "x 01.02.2005 A 7 " + std::string(),  // no draw number
      "3 1.2.2005 A 7 1 2 ",                // date not 10 characters
  };
  for (const std::string& bad : cases) {
    testsupport::DialogRecorder::Instance().Clear();
    EXPECT_FALSE(keno_.LoadFromFile(File({Line(1, Range(5)), bad}))) << bad;
    ASSERT_EQ(testsupport::DialogRecorder::Instance().Requests().size(), 1u) << bad;
    EXPECT_NE(testsupport::DialogRecorder::Instance().Texts()[0].find("Строка 2"), std::string::npos)
        << testsupport::DialogRecorder::Instance().Texts()[0];
    EXPECT_EQ(keno_.AllRecordCount(), 2);
    EXPECT_EQ(keno_.AllRecords[1].Balls[0], 21);
    // Number 1 was in the first file's draw 1 but is not in 5..24, so a count of 1 shows that the
    // statistics were not rebuilt from the refused file.
    EXPECT_EQ(keno_.CountArray.Counts[0], 1);
  }
  // A file that cannot be opened raises an exception, unlike a malformed one, which gives a
  // message and returns false.
  EXPECT_THROW(keno_.LoadFromFile(dir_.File("missing.txt")), platform::EStreamError);
}

TEST_F(KenoTest, WindowSettersRefuseAStartBeforeTheFirstDraw) {
  ASSERT_TRUE(keno_.LoadFromFile(File({Line(1, Range(1)), Line(2, Range(21)), Line(3, Range(41))})));
  // The window starts at all draws less hidden less visible. Here that is 3 - 0 - 2 = 1, the
  // second draw; hiding one more below moves the start to 0.
  keno_.SetVisibleRecordCount(2);
  EXPECT_EQ(testsupport::Copy(keno_.VisibleRecords[0].Number), 2);  // the two newest
  keno_.SetHiddenLastRecord(1);
  EXPECT_EQ(testsupport::Copy(keno_.VisibleRecords[0].Number), 1);
  EXPECT_EQ(testsupport::Copy(keno_.VisibleRecords[1].Number), 2);
  EXPECT_EQ(keno_.CountArray.Counts[40], 0);  // draw 3 left out
  // With 2 visible and 1 hidden of 3 draws, 3 visible would start at 3 - 1 - 3 = -1 and 2 hidden
  // at 3 - 2 - 2 = -1. Both are refused, as is a negative count, and the window stays as it was.
  struct Case {
    bool visible;
    int value;
    const char* text;
  } cases[] = {{true, 3, "Не возможно установить VisibleRecordCount"},
               {true, -1, "Не возможно установить VisibleRecordCount"},
               {false, 2, "Не возможно установить HiddenLastRecord"}};
  for (const Case& c : cases) {
    testsupport::DialogRecorder::Instance().Clear();
    if (c.visible) keno_.SetVisibleRecordCount(c.value);
    else keno_.SetHiddenLastRecord(c.value);
    ASSERT_EQ(testsupport::DialogRecorder::Instance().Requests().size(), 1u);
    EXPECT_NE(testsupport::DialogRecorder::Instance().Texts()[0].find(c.text), std::string::npos);
    EXPECT_EQ(keno_.VisibleRecordCount(), 2);
    EXPECT_EQ(keno_.HiddenLastRecord(), 1);
    EXPECT_EQ(testsupport::Copy(keno_.VisibleRecords[0].Number), 1);
  }
  // The highest number and the numbers a draw stop at 80 and 20.
  keno_.SetAllBallsCount(200);
  keno_.SetAllBallsRecord(50);
  EXPECT_EQ(keno_.AllBallsCount(), 80);
  EXPECT_EQ(keno_.AllBallsRecord(), 20);
}

TEST_F(KenoTest, CombinationsOfIdenticalAndDisjointDraws) {
  ASSERT_TRUE(keno_.LoadFromFile(File({Line(1, Range(1)), Line(2, Range(1)), Line(3, Range(1))})));
  std::vector<int> progress;
  // The callback runs once for each draw with a position counted from 0, and the maximum is the
  // number of draws. The returned stream is not freed here; the sorted streams can also be reached
  // through keno_.
  platform::TMemoryStream* sorted = keno_.CreateArrayTwo([&](int position, int maximum) {
    EXPECT_EQ(maximum, 3);
    progress.push_back(position);
  });
  ASSERT_NE(sorted, nullptr);
  EXPECT_EQ(progress, (std::vector<int>{0, 1, 2}));
  // 20 numbers give 20 * 19 / 2 = 190 pairs, and every pair occurs in all three draws.
  EXPECT_EQ(keno_.CountOfTwoMoreThanOne(), 190);
  const auto records = Records(*sorted, 2);
  ASSERT_EQ(records.size(), 190u);
  EXPECT_EQ(records.front().numbers, (std::vector<int>{1, 2}));
  EXPECT_EQ(records.back().numbers, (std::vector<int>{19, 20}));
  for (const auto& r : records) {
    EXPECT_EQ(r.count, 3);
    // DrawsAgo counts from 1, so a combination held by the newest draw has 1, not 0.
    EXPECT_EQ(r.ago, 1);
  }
  // The stream is left positioned at its end, so a caller that reads it sequentially must rewind
  // it first.
  EXPECT_EQ(sorted->Position(), sorted->GetSize());
  // Odd sizes carry a spare byte: 8-byte records for three numbers.
  keno_.CreateArrayThree();
  // 20 * 19 * 18 / 6 = 1140 triples.
  EXPECT_EQ(keno_.SortedCombinationStreams[3]->Bytes().size(), size_t(1140 * 8));
  EXPECT_EQ(keno_.CountOfThreeMoreThanOne(), 1140);

  ASSERT_TRUE(keno_.LoadFromFile(File({Line(1, Range(1)), Line(2, Range(21)), Line(3, Range(41))})));
  // Only combinations that occur more than once are kept. Three disjoint draws give an empty
  // stream, not a null pointer; null is the answer to an unsupported size such as 11.
  EXPECT_TRUE(keno_.CreateArrayTwo()->Bytes().empty());
  EXPECT_EQ(keno_.CountOfTwoMoreThanOne(), 0);
  EXPECT_EQ(keno_.CreateArray(11), nullptr);
}

TEST_F(KenoTest, CombinationsSortByCountThenRecordingOrder) {
  // Four numbers a draw. {30,31} in draws 0 and 2 is recorded first, then
  // {1,2} (draws 1, 3 and 4) and {50,51} (draws 1 and 2) at draw 1.
  keno_.SetAllBallsRecord(4);
  // The numbers per draw must be set to 4 before loading, because the loader checks each line
  // against that setting.
  ASSERT_TRUE(keno_.LoadFromFile(File({Line(1, {30, 31, 3, 4}), Line(2, {1, 2, 50, 51}), Line(3, {30, 31, 50, 51}),
                                       Line(4, {1, 2, 5, 6}), Line(5, {1, 2, 7, 8})})));
  const auto records = Records(*keno_.CreateArrayTwo(), 2);
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0].numbers, (std::vector<int>{1, 2}));
  EXPECT_EQ(records[0].count, 3);
  EXPECT_EQ(records[0].ago, 1);  // the newest draw holds it
  EXPECT_EQ(records[1].numbers, (std::vector<int>{30, 31}));
  EXPECT_EQ(records[1].count, 2);
  // Draw 2 is the last to hold {30,31}; counted back from draw 4 as 1, it is 3 draws ago. {50,51}
  // has the same count and age, so only the recording order puts it after.
  EXPECT_EQ(records[1].ago, 3);
  EXPECT_EQ(records[2].numbers, (std::vector<int>{50, 51}));
  EXPECT_EQ(records[2].ago, 3);
  // The unsorted stream keeps the recording order.
  const auto unsorted = Records(*keno_.CombinationStreams[2], 2);
  ASSERT_EQ(unsorted.size(), 3u);
  EXPECT_EQ(unsorted[0].numbers, (std::vector<int>{30, 31}));
  EXPECT_EQ(unsorted[1].numbers, (std::vector<int>{1, 2}));
  EXPECT_EQ(unsorted[2].numbers, (std::vector<int>{50, 51}));
  EXPECT_EQ(keno_.CountOfTwoMoreThanOne(), 3);
}

TEST_F(KenoTest, RepeatsCoverageAndNewNumbers) {
  std::vector<int> half = Range(1);
  for (int i = 10; i < 20; ++i) half[size_t(i)] = 41 + i;  // 1..10 and 51..60
  ASSERT_TRUE(keno_.LoadFromFile(File({Line(1, Range(1)), Line(2, Range(1)), Line(3, half), Line(4, Range(21)),
                                       Line(5, Range(61))})));
  // Entry i is how many numbers draw i shares with draw i + step, so five draws give 5 - step
  // entries. Step 1 gives 20, 10, 0, 0. A step of 5 or more leaves no pair and must give an empty
  // array, not a negative size.
  struct RepeatCase {
    int step;
    std::vector<uint8_t> entries;
  } repeats[] = {{1, {20, 10, 0, 0}}, {2, {10, 0, 0}}, {5, {}}, {7, {}}};
  for (const auto& c : repeats) {
    keno_.SetStepRepeat(c.step);
    keno_.GetRepeat();
    EXPECT_EQ(keno_.RepeatArray, c.entries) << c.step;
    EXPECT_EQ(keno_.RepeatCount, int(c.entries.size()));
  }
  // Draws 0 and 1 agree at every position; draw 2 shares 1..10 with them.
  keno_.SetStepRepeat(2);
  // GetRepeatTwo fills the same RepeatArray as GetRepeat, so a result has to be read before the
  // other is called.
  keno_.GetRepeatTwo();
  EXPECT_EQ(keno_.RepeatArray, (std::vector<uint8_t>{10, 0, 0}));

  // Every number seen: draws 0, 3, 4 hold 1..20, 21..40, 61..80.
  // Draws until at most 20 numbers are missing (41..50 never come): from
  // draw 0 all five, from 1 four, from 2 three; from 3 never.
  keno_.SetNotBalls(20);
  keno_.GetAllBals();
  EXPECT_EQ(keno_.AllBalsCount, 3);
  // The array keeps one entry for each draw, with 0 where the goal is never reached, while
  // AllBalsCount counts only the starts that reach it. From draw 2 exactly 60 numbers are seen and
  // 20 missing, which still meets the limit.
  EXPECT_EQ(keno_.AllBalsArray, (std::vector<int32_t>{5, 4, 3, 0, 0}));

  keno_.HistoryDepth = 1;
  keno_.GetNewBalls();
  // The first HistoryDepth draws have no full history, so 5 - 1 = 4 draws are judged. Draw 1
  // repeats draw 0 (0 new), draw 2 brings 51..60 (10), and the last two are wholly new (20 each).
  EXPECT_EQ(keno_.NewBallsCount, 4);
  EXPECT_EQ(std::vector<int32_t>(keno_.NewBallsArray.begin(), keno_.NewBallsArray.begin() + 4),
            (std::vector<int32_t>{0, 10, 20, 20}));
  // With a history of one draw, 80 - 20 = 60 numbers are absent from it.
  EXPECT_EQ(keno_.FreeBallsArray[0], 60);
}

TEST_F(KenoTest, BallInfoRunsAndTrend) {
  ASSERT_TRUE(keno_.LoadFromFile(File({Line(1, Range(1)), Line(2, Range(1)), Line(3, Range(1)), Line(4, Range(41)),
                                       Line(5, Range(41))})));
  const SBallInfo info = keno_.GetBallInfo(5);
  EXPECT_EQ(testsupport::Copy(info.Ball), 5);
  EXPECT_EQ(testsupport::Copy(info.Count), 3);
  // A repeat run counts the repeats after the first hit, so three draws in a row give 2. An absent
  // run counts the draws themselves: two misses give 2.
  EXPECT_EQ(testsupport::Copy(info.MaxRepeatRun), 2);
  EXPECT_EQ(testsupport::Copy(info.MaxAbsentRun), 2);
  EXPECT_EQ(testsupport::Copy(info.DrawsSince), 2);
  EXPECT_EQ(keno_.BallOccurrence, (std::vector<uint8_t>{1, 1, 1, 0, 0}));
  // The result points into BallOccurrence instead of holding its own copy, so it depends on keno_
  // and on that array staying unchanged.
  EXPECT_EQ(testsupport::Copy(info.Occurrence), keno_.BallOccurrence.data());
  // y = 1,1,1,0,0 fitted by a + b x + c x^2: a = 37/35, b = -1/70.
  EXPECT_NEAR(testsupport::Copy(info.Trend0), 37.0 / 35.0, 1e-9);
  // x is the draw's index in the window, 0 to 4. With c = -1/14 the parabola's centre value is
  // 26/35 and its slope there -3/10; moved back to x = 0 they become 37/35 and -1/70.
  EXPECT_NEAR(testsupport::Copy(info.Trend1), -1.0 / 70.0, 1e-9);
  // Number 45 is in the two newest draws only. Its longest absence is therefore the three draws at
  // the start of the window, which count although no hit precedes them.
  const SBallInfo never = keno_.GetBallInfo(45);
  EXPECT_EQ(testsupport::Copy(never.Count), 2);
  EXPECT_EQ(testsupport::Copy(never.DrawsSince), 0);
  EXPECT_EQ(testsupport::Copy(never.MaxAbsentRun), 3);
  // Fewer than three draws: no trend.
  keno_.SetVisibleRecordCount(2);
  // Two points do not determine a parabola's three coefficients, so the trend stays 0. The counts
  // are still taken, from the two visible draws.
  const SBallInfo two = keno_.GetBallInfo(45);
  EXPECT_EQ(testsupport::Copy(two.Trend0), 0.0);
  EXPECT_EQ(testsupport::Copy(two.Count), 2);
}

}  // namespace
