/*
 * Reads a text file of draws, keeps a window of them with the numbers of each draw in ascending
 * order, and computes statistics over that window. The number range and the count of numbers per
 * draw steer the parser, so they must be set before loading. A load keeps the draws in file order
 * in AllRecords and rebuilds VisibleRecords from them. The two window setters then narrow or shift
 * that window and refresh the per-number counts. Combinations, repeats, coverage, new numbers and
 * one number's history are computed on request from VisibleRecords, so they must be requested
 * again after the window changes.
 */
#include "basebrowse/stats/Keno.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <set>
#include <sstream>
#include <utility>

#include "basebrowse/stats/PolynomApproxLeastSquares.h"
#include "platform/Convert.h"
#include "platform/FileErrorReason.h"
#include "platform/IniText.h"
#include "platform/MessageService.h"

namespace {

constexpr const char* kErrorCaption = "Ошибка.";

// Clamps instead of wrapping: 70000 becomes 65535, where a plain cast would give 4464.
uint16_t Saturated16(int64_t v) { return uint16_t(std::clamp<int64_t>(v, 0, 0xFFFF)); }
// The ceiling is 32767, so a stored count cannot turn negative.
int16_t SaturatedSigned16(int64_t v) { return int16_t(std::clamp<int64_t>(v, 0, 0x7FFF)); }

// The numbers of a draw as a set of bits (bit b - 1 for number b).
using TMask = std::pair<uint64_t, uint64_t>;
// Number 65 becomes bit 64, which is bit 0 of the second word. Values outside 1..128, such as the
// 0 of an unfilled slot, are dropped before they can produce an invalid shift.
void AddBall(TMask& m, int ball) {
  if (ball < 1 || ball > 128) return;
  const int bit = ball - 1;
  (bit < 64 ? m.first : m.second) |= uint64_t(1) << (bit % 64);
}
// Subset test: true when no bit of the combination is missing from the draw, whatever else the
// draw holds.
bool Holds(const TMask& draw, const TMask& combination) {
  return (draw.first & combination.first) == combination.first &&
         (draw.second & combination.second) == combination.second;
}

}  // namespace

TKeno::TKeno(QObject* owner) : QObject(owner), Fit(new TPolynomApproxLeastSquares(this)) {
  // Slots 2 to 10 match the combination sizes CreateArray accepts; each gets an empty stream so
  // that it is not null before the first calculation.
  for (int k = 2; k <= 10; ++k) {
    CombinationStreams[size_t(k)] = std::make_unique<platform::TMemoryStream>();
    SortedCombinationStreams[size_t(k)] = std::make_unique<platform::TMemoryStream>();
  }
}

TKeno::~TKeno() = default;

// Stores the limit without touching loaded draws; it takes effect at the next parse, sort or
// count. The clamp keeps numbers accepted by the parser inside tables of kMaxBalls + 1 entries.
void TKeno::SetAllBallsCount(int32_t n) { allBallsCount_ = std::clamp(n, 0, kMaxBalls); }
void TKeno::SetAllBallsRecord(int32_t n) { allBallsRecord_ = std::clamp(n, 0, kMaxBallsPerDraw); }

int32_t TKeno::CombinationCount(int k) const { return k >= 2 && k <= 10 ? combinationCounts_[size_t(k)] : 0; }

// The loops over a draw's numbers take their bound from here, so they stay inside the Balls array.
int TKeno::BallsOf() const { return std::clamp(allBallsRecord_, 0, kMaxBallsPerDraw); }

// ---------------------------------------------------------------------------
// The draw file and the window.

SArrayKeno TKeno::ConvertStrToArray(const std::string& line) const {
  SArrayKeno draw;
  size_t pos = 0;
  // Returns the text up to the next blank and moves pos past that blank. The last number of a line
  // therefore needs a blank after it too.
  auto field = [&](const char* what) {
    const size_t blank = line.find(' ', pos);
    if (blank == std::string::npos)
      throw platform::EConvertError(std::string("no blank after the ") + what);
    std::string text = line.substr(pos, blank - pos);
    pos = blank + 1;
    return text;
  };
  draw.Number = platform::StrToInt(field("draw number"));
  // The length is tested first so that the index pos + 10 exists when it is read.
  if (line.size() < pos + 11 || line[pos + 10] != ' ')
    throw platform::EConvertError("the date is not 10 characters followed by a blank");
  std::memcpy(draw.Date, line.data() + pos, 10);
  draw.Date[10] = 0;
  pos += 11;
  const std::string mark = field("mark");
  // Two blanks in a row give an empty mark, stored as 0; of a longer mark the first character is
  // kept.
  draw.Mark = mark.empty() ? 0 : mark[0];
  draw.Code = int8_t(platform::StrToInt(field("code")));
  bool seen[kMaxBalls + 1] = {};
  for (int i = 0; i < BallsOf(); ++i) {
    const int ball = platform::StrToInt(field("number"));
    // The range test must come before the lookup in seen, which the number indexes.
    if (ball < 1 || ball > allBallsCount_)
      throw platform::EConvertError("number " + std::to_string(ball) + " is outside 1.." +
                                    std::to_string(allBallsCount_));
    if (seen[ball]) throw platform::EConvertError("number " + std::to_string(ball) + " is repeated");
    seen[ball] = true;
    draw.Balls[i] = uint8_t(ball);
  }
  return draw;
}

bool TKeno::LoadFromFile(const std::string& fileName) {
  std::string text;
  int error = 0;
  // An unreadable file throws, while a malformed line shows a message and returns false; callers
  // have to handle both outcomes.
  if (!platform::ReadWholeFile(fileName, &text, &error))
    throw platform::EStreamError("Cannot open file \"" + fileName + "\": " + platform::FileErrorReason(error));
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) {
    // Removes the carriage return left by Windows line ends. An empty line is kept and then fails
    // to parse, so a blank line in the file refuses the whole load.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  // Every line is parsed before anything changes: a bad one leaves the
  // draws, the window and the counts as they were.
  std::vector<SArrayKeno> records;
  records.reserve(lines.size());
  for (size_t i = 0; i < lines.size(); ++i) {
    try {
      records.push_back(ConvertStrToArray(lines[i]));
    } catch (const platform::EConvertError& e) {
      platform::MessageBox("Строка " + std::to_string(i + 1) + " файла тиражей не прочитана: " + e.what(),
                           kErrorCaption, platform::mbOK);
      return false;
    }
  }
  Lines = std::move(lines);
  AllRecords = std::move(records);
  allRecordCount_ = int32_t(AllRecords.size());
  // A load opens the window to the full number of draws read.
  visibleRecordCount_ = allRecordCount_;
  VisibleRecords.clear();
  for (const SArrayKeno& draw : AllRecords) VisibleRecords.push_back(SortArray(draw));
  SetCountArray();
  SetCountSortedArray();
  return true;
}

SArrayKeno TKeno::SortArray(const SArrayKeno& draw) const {
  // The copy carries over the number, date, mark and code; the numbers are then refilled by
  // looking for each value in rising order. 7 3 12 becomes 3 7 12 followed by zeros, and values
  // above allBallsCount_ are left out.
  SArrayKeno sorted = draw;
  std::memset(sorted.Balls, 0, sizeof sorted.Balls);
  int next = 0;
  for (int v = 1; v <= allBallsCount_; ++v)
    for (int p = 0; p < kMaxBallsPerDraw; ++p)
      if (draw.Balls[p] == v && next < kMaxBallsPerDraw) sorted.Balls[next++] = uint8_t(v);
  return sorted;
}

void TKeno::RebuildWindow() {
  // The window ends hiddenLastRecord_ draws before the last one. With 100 draws, 20 visible and 5
  // hidden it starts at index 75 and ends at 94.
  const int32_t start = std::max(0, allRecordCount_ - visibleRecordCount_ - hiddenLastRecord_);
  VisibleRecords.clear();
  for (int32_t i = start; i < start + visibleRecordCount_ && i < allRecordCount_; ++i)
    VisibleRecords.push_back(SortArray(AllRecords[size_t(i)]));
}

void TKeno::SetVisibleRecordCount(int32_t n) {
  if (n != visibleRecordCount_) MoveWindow(n, hiddenLastRecord_, "Не возможно установить VisibleRecordCount");
}

void TKeno::SetHiddenLastRecord(int32_t n) {
  if (n != hiddenLastRecord_) MoveWindow(visibleRecordCount_, n, "Не возможно установить HiddenLastRecord");
}

void TKeno::MoveWindow(int32_t visible, int32_t hidden, const char* refusal) {
  // The window may not start before the first draw.
  if (visible < 0 || hidden < 0 || int64_t(allRecordCount_) - visible - hidden < 0) {
    // A refused move leaves both settings and the window as they were. The sum in the test is done
    // in 64 bits so that large arguments cannot overflow it.
    platform::MessageBox(refusal, kErrorCaption, platform::mbOK);
    return;
  }
  // Both values must be stored before the rebuild, which reads them, and the counts must follow
  // because they read the rebuilt window.
  visibleRecordCount_ = visible;
  hiddenLastRecord_ = hidden;
  RebuildWindow();
  SetCountArray();
  SetCountSortedArray();
}

void TKeno::SetCountArray() {
  CountArray = SCountArray{};
  // Index i stands for number i + 1, so the counts can be addressed directly by number.
  for (int i = 0; i < allBallsCount_; ++i) CountArray.Balls[i] = uint8_t(i + 1);
  for (const SArrayKeno& draw : VisibleRecords)
    for (int p = 0; p < BallsOf(); ++p) {
      const int ball = draw.Balls[p];
      if (ball >= 1 && ball <= kMaxBalls) CountArray.Counts[ball - 1] = Saturated16(CountArray.Counts[ball - 1] + 1);
    }
}

void TKeno::SetCountSortedArray() {
  SetCountArray();
  std::vector<std::pair<uint8_t, uint16_t>> pairs;
  for (int i = 0; i < allBallsCount_; ++i) pairs.emplace_back(uint8_t(i + 1), CountArray.Counts[i]);
  // Rarest first; the stable sort keeps equal counts in ascending number order. Counts 3, 1, 3 for
  // numbers 1, 2, 3 give the order 2, 1, 3.
  std::stable_sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
  CountSortedArray = SCountArray{};
  for (size_t i = 0; i < pairs.size(); ++i) {
    CountSortedArray.Balls[i] = pairs[i].first;
    CountSortedArray.Counts[i] = pairs[i].second;
  }
}

// ---------------------------------------------------------------------------
// Combinations.

platform::TMemoryStream* TKeno::CreateArray(int k, const TProgress& progress) {
  if (k < 2 || k > 10) return nullptr;
  combinationCounts_[size_t(k)] = 0;
  // Replacing the streams destroys the old ones, so a pointer returned by an earlier call for the
  // same k is no longer valid.
  CombinationStreams[size_t(k)] = std::make_unique<platform::TMemoryStream>();
  SortedCombinationStreams[size_t(k)] = std::make_unique<platform::TMemoryStream>();
  const int draws = int(VisibleRecords.size());
  const int balls = BallsOf();
  // One bit mask per draw turns the inner containment test into two word comparisons. That matters
  // because each choice of k numbers is checked against later draws, and a 20-number draw has
  // 184756 choices for k = 10.
  std::vector<TMask> masks(static_cast<size_t>(draws));
  for (int d = 0; d < draws; ++d)
    for (int p = 0; p < balls; ++p) AddBall(masks[size_t(d)], VisibleRecords[size_t(d)].Balls[p]);

  struct TRecord {
    std::array<uint8_t, 10> Numbers{};
    int16_t Count = 0;
    int16_t DrawsAgo = 0;
  };
  std::vector<TRecord> records;
  // Combinations already recorded. One held by draws 0, 3 and 5 is recorded at draw 0 with count
  // 3; meeting it again at draw 3 would count only 2, and the set rejects it.
  std::set<TMask> recorded;
  std::vector<int> positions(static_cast<size_t>(k));
  for (int d = 0; d < draws; ++d) {
    if (progress) progress(d, draws);
    if (balls < k) continue;
    const SArrayKeno& draw = VisibleRecords[size_t(d)];
    for (int i = 0; i < k; ++i) positions[size_t(i)] = i;
    while (true) {
      TRecord record;
      TMask mask{0, 0};
      for (int i = 0; i < k; ++i) {
        // Positions rise and the draw is sorted, so the numbers come out ascending, which the
        // quick rejection below relies on.
        record.Numbers[size_t(i)] = draw.Balls[positions[size_t(i)]];
        AddBall(mask, record.Numbers[size_t(i)]);
      }
      int64_t count = 1;
      int newest = d;
      for (int j = d + 1; j < draws; ++j) {
        // A draw whose i-th smallest number is above the combination's
        // cannot hold it.
        const SArrayKeno& later = VisibleRecords[size_t(j)];
        bool possible = true;
        for (int i = 0; i < k && possible; ++i) possible = later.Balls[i] <= record.Numbers[size_t(i)];
        if (possible && Holds(masks[size_t(j)], mask)) {
          ++count;
          newest = j;
        }
      }
      if (count > 1 && recorded.insert(mask).second) {
        record.Count = SaturatedSigned16(count);
        // Counted from 1: a combination last held by the newest draw of the window gets 1.
        record.DrawsAgo = SaturatedSigned16(int64_t(draws) - newest);
        records.push_back(record);
        combinationCounts_[size_t(k)] += 1;
      }
      // The next choice of positions in lexicographic order.
      int i = k - 1;
      while (i >= 0 && positions[size_t(i)] == balls - k + i) --i;
      if (i < 0) break;
      // Moves the rightmost position that still has room and packs the rest behind it. With 5
      // numbers and k = 3, positions 0 1 4 are followed by 0 2 3.
      ++positions[size_t(i)];
      for (int t = i + 1; t < k; ++t) positions[size_t(t)] = positions[size_t(t - 1)] + 1;
    }
  }
  auto write = [k](platform::TMemoryStream& stream, const TRecord& r) {
    stream.WriteBuffer(r.Numbers.data(), k);
    // An odd k gets a zero byte so that the two 16-bit fields start at an even offset: records for
    // k = 3 and k = 4 both take 8 bytes.
    if (k % 2) {
      const uint8_t spare = 0;
      stream.WriteBuffer(&spare, 1);
    }
    // Low byte first whatever the host order: a count of 300 is written as 44, 1.
    const uint8_t tail[4] = {uint8_t(r.Count), uint8_t(uint16_t(r.Count) >> 8), uint8_t(r.DrawsAgo),
                             uint8_t(uint16_t(r.DrawsAgo) >> 8)};
    stream.WriteBuffer(tail, 4);
  };
  // This stream keeps the order of discovery, so it must be written before the sort rearranges the
  // records in place.
  for (const TRecord& r : records) write(*CombinationStreams[size_t(k)], r);
  // By descending count, ties in the order they were recorded.
  std::stable_sort(records.begin(), records.end(),
                   [](const TRecord& a, const TRecord& b) { return a.Count > b.Count; });
  for (const TRecord& r : records) write(*SortedCombinationStreams[size_t(k)], r);
  return SortedCombinationStreams[size_t(k)].get();
}

// ---------------------------------------------------------------------------
// Repeats, coverage, new numbers, one number's history.

void TKeno::GetRepeat() {
  RepeatArray.clear();
  RepeatCount = 0;
  const int draws = int(VisibleRecords.size());
  // A step at or beyond the window (or below 0) compares no draws.
  if (stepRepeat_ < 0 || stepRepeat_ >= draws) return;
  // Entry j compares draw j with draw j + stepRepeat_, so 10 draws and a step of 3 give 7 entries.
  RepeatArray.assign(size_t(draws - stepRepeat_), 0);
  for (int j = 0; j + stepRepeat_ < draws; ++j) {
    const SArrayKeno &a = VisibleRecords[size_t(j)], &b = VisibleRecords[size_t(j + stepRepeat_)];
    int shared = 0;
    for (int p = 0; p < BallsOf(); ++p)
      for (int q = 0; q < BallsOf(); ++q) shared += a.Balls[p] == b.Balls[q];
    RepeatArray[size_t(j)] = uint8_t(std::min(shared, 255));
    ++RepeatCount;
  }
}

void TKeno::GetRepeatTwo() {
  // Returns before the clear, so a step below 2 leaves the previous contents of RepeatArray, which
  // GetRepeat also fills.
  if (stepRepeat_ < 2) return;
  RepeatArray.clear();
  RepeatCount = 0;
  const int draws = int(VisibleRecords.size());
  if (stepRepeat_ >= draws) return;
  RepeatArray.assign(size_t(draws - stepRepeat_), 0);
  for (int j = 0; j + stepRepeat_ < draws; ++j) {
    const SArrayKeno &a = VisibleRecords[size_t(j)], &b = VisibleRecords[size_t(j + 1)],
                     &c = VisibleRecords[size_t(j + stepRepeat_)];
    int cases = 0;
    for (int p = 0; p < BallsOf(); ++p) {
      // A number goes on to the check against draw j + stepRepeat_ when draws j and j + 1 hold it
      // at the same sorted position.
      if (a.Balls[p] != b.Balls[p]) continue;
      for (int q = 0; q < BallsOf(); ++q) cases += a.Balls[p] == c.Balls[q];
    }
    RepeatArray[size_t(j)] = uint8_t(std::min(cases, 255));
    ++RepeatCount;
  }
}

void TKeno::GetAllBals() {
  const int draws = int(VisibleRecords.size());
  AllBalsArray.assign(size_t(draws), 0);
  AllBalsCount = 0;
  for (int r = 0; r < draws; ++r) {
    bool seen[kMaxBalls + 1] = {};
    // Counts down from kMaxBalls as new numbers turn up; the start is done once no more than
    // notBalls_ are left.
    int missing = kMaxBalls;
    bool reached = false;
    for (int d = r; d < draws && !reached; ++d) {
      for (int p = 0; p < BallsOf(); ++p) {
        const int ball = VisibleRecords[size_t(d)].Balls[p];
        if (ball >= 1 && ball <= kMaxBalls && !seen[ball]) {
          seen[ball] = true;
          --missing;
        }
      }
      if (missing <= notBalls_) {
        // The number of draws needed, both ends included: start 4 satisfied at draw 9 gives 6.
        // Starts that never get there keep 0.
        AllBalsArray[size_t(r)] = d - r + 1;
        ++AllBalsCount;
        reached = true;
      }
    }
    if (!reached) break;  // a later start sees fewer draws: no entry either
  }
}

void TKeno::GetNewBalls() {
  const int draws = int(VisibleRecords.size());
  NewBallsArray.assign(size_t(draws), 0);
  FreeBallsArray.assign(size_t(draws), 0);
  NewBallsCount = 0;
  const int depth = HistoryDepth;
  if (depth < 0) return;
  // Entry s describes draw s + depth against the depth draws before it. The arrays are as long as
  // the window, but just the first NewBallsCount entries are filled. With depth 0 there is no
  // history, so free equals kMaxBalls.
  for (int s = 0; s + depth < draws; ++s) {
    bool seen[kMaxBalls + 1] = {};
    for (int d = s; d < s + depth; ++d)
      for (int p = 0; p < BallsOf(); ++p) {
        const int ball = VisibleRecords[size_t(d)].Balls[p];
        if (ball >= 1 && ball <= kMaxBalls) seen[ball] = true;
      }
    int fresh = 0;
    for (int p = 0; p < BallsOf(); ++p) {
      const int ball = VisibleRecords[size_t(s + depth)].Balls[p];
      fresh += !(ball >= 1 && ball <= kMaxBalls && seen[ball]);
    }
    int free = 0;
    for (int b = 1; b <= kMaxBalls; ++b) free += !seen[b];
    NewBallsArray[size_t(s)] = fresh;
    FreeBallsArray[size_t(s)] = free;
    ++NewBallsCount;
  }
}

SBallInfo TKeno::GetBallInfo(uint8_t ball) {
  const int draws = int(VisibleRecords.size());
  BallOccurrence.assign(size_t(draws), 0);
  SBallInfo info;
  info.Ball = ball;
  int64_t count = 0, repeatRun = 0, absentRun = 0, maxRepeat = 0, maxAbsent = 0;
  bool previousHeld = false;
  for (int i = 0; i < draws; ++i) {
    bool holds = false;
    for (int p = 0; p < BallsOf() && !holds; ++p) holds = VisibleRecords[size_t(i)].Balls[p] == ball;
    BallOccurrence[size_t(i)] = holds ? 1 : 0;
    if (holds) {
      ++count;
      // Overwritten by each later draw that holds the number, so the newest one decides; 0 means
      // the last draw of the window.
      info.DrawsSince = Saturated16(int64_t(draws) - 1 - i);
      absentRun = 0;
      // Counts repeats after the first appearance: three draws in a row give 2, whereas three
      // absences in a row give an absent run of 3.
      if (previousHeld) maxRepeat = std::max(maxRepeat, ++repeatRun);
      previousHeld = true;
    } else {
      previousHeld = false;
      repeatRun = 0;
      maxAbsent = std::max(maxAbsent, ++absentRun);
    }
  }
  info.Count = Saturated16(count);
  info.MaxRepeatRun = Saturated16(maxRepeat);
  info.MaxAbsentRun = Saturated16(maxAbsent);
  // The trend needs three points for a second-degree curve; with fewer it
  // stays 0.
  if (draws >= 3) {
    std::vector<double> x(static_cast<size_t>(draws)), y(static_cast<size_t>(draws));
    for (int i = 0; i < draws; ++i) {
      // The curve is fitted to the draw index against 1 for present and 0 for absent.
      x[size_t(i)] = i;
      y[size_t(i)] = BallOccurrence[size_t(i)];
    }
    Fit->SetPointCount(draws);
    Fit->SetIndexCount(2);
    Fit->SetXData(x.data());
    Fit->SetYData(y.data());
    Fit->CalcIntex();
    if (Fit->Coefficients.size() >= 2) {
      info.Trend0 = Fit->Coefficients[0];
      info.Trend1 = Fit->Coefficients[1];
    }
  }
  // Points into the BallOccurrence member, not to a copy: the next call refills that array, so the
  // pointer in an earlier result must not be used after it.
  info.Occurrence = BallOccurrence.data();
  BallInfo = info;
  return info;
}
