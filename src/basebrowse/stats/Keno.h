#pragma once
// Draw statistics over a text file of lottery draws (20 numbers out of 80 a
// draw): how often each number came up in a window of recent draws, how many
// numbers two draws a given distance apart share, how many draws it takes to
// see almost every number, how many numbers of a draw are new, one number's
// history with a least-squares trend, and every combination of 2 to 10
// numbers that came up together in more than one draw.
//
// Draw file: one draw a line, the oldest first; the fields separated by
// single blanks and each followed by one: draw number, date (10 characters),
// mark (its first character counts), code, then AllBallsRecord different
// numbers from 1 to AllBallsCount. A line that breaks the format is refused
// with a message and nothing loaded changes.
//
// Combination records (CreateArrayTwo .. Ten), little-endian, back to back:
// the K numbers ascending (8-bit), a spare zero byte when K is odd, Count
// (16-bit signed: window draws holding all K) and DrawsAgo (16-bit signed:
// VisibleRecordCount - window index of the newest such draw). Both stop at
// 32767 rather than wrap.
#include <QObject>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Stream.h"

class TPolynomApproxLeastSquares;

#pragma pack(push, 1)
struct SArrayKeno {
  int32_t Number = 0;
  char Date[11] = {};
  char Mark = 0;
  int8_t Code = 0;
  uint8_t Balls[20] = {};
};

struct SBallInfo {
  int32_t Ball = 0;
  uint16_t Count = 0;         // window draws holding it
  uint16_t MaxRepeatRun = 0;  // longest run of draws holding it, less one
  uint16_t MaxAbsentRun = 0;  // longest run of draws without it
  uint16_t DrawsSince = 0;    // draws after the newest one holding it
  double Trend0 = 0;          // constant and linear terms of the fitted
  double Trend1 = 0;          // second-degree curve of its occurrences
  const uint8_t* Occurrence = nullptr;  // BallOccurrence
};

struct SCountArray {
  uint8_t Balls[80] = {};
  uint16_t Counts[80] = {};
};
#pragma pack(pop)

class TKeno : public QObject {
  Q_OBJECT

 public:
  static constexpr int kMaxBalls = 80;
  static constexpr int kMaxBallsPerDraw = 20;
  // Progress of a combination search: position of `maximum`.
  using TProgress = std::function<void(int position, int maximum)>;

  explicit TKeno(QObject* owner = nullptr);
  ~TKeno() override;

  int32_t HiddenLastRecord() const { return hiddenLastRecord_; }
  void SetHiddenLastRecord(int32_t n);
  int32_t NotBalls() const { return notBalls_; }
  void SetNotBalls(int32_t n) { notBalls_ = n; }
  int32_t StepRepeat() const { return stepRepeat_; }
  void SetStepRepeat(int32_t n) { stepRepeat_ = n; }
  // Highest number (at most 80) and numbers a draw (at most 20).
  int32_t AllBallsCount() const { return allBallsCount_; }
  void SetAllBallsCount(int32_t n);
  int32_t AllBallsRecord() const { return allBallsRecord_; }
  void SetAllBallsRecord(int32_t n);
  int32_t AllRecordCount() const { return allRecordCount_; }
  int32_t VisibleRecordCount() const { return visibleRecordCount_; }
  void SetVisibleRecordCount(int32_t n);
  // Distinct combinations of K = 2..10 numbers found by the last search.
  int32_t CombinationCount(int k) const;
  int32_t CountOfTwoMoreThanOne() const { return CombinationCount(2); }
  int32_t CountOfThreeMoreThanOne() const { return CombinationCount(3); }
  int32_t CountOfFourMoreThanOne() const { return CombinationCount(4); }
  int32_t CountOfFiveMoreThanOne() const { return CombinationCount(5); }
  int32_t CountOfSixMoreThanOne() const { return CombinationCount(6); }
  int32_t CountOfSevenMoreThanOne() const { return CombinationCount(7); }
  int32_t CountOfEightMoreThanOne() const { return CombinationCount(8); }
  int32_t CountOfNineMoreThanOne() const { return CombinationCount(9); }
  int32_t CountOfTenMoreThanOne() const { return CombinationCount(10); }

  std::vector<std::string> Lines;
  std::vector<SArrayKeno> AllRecords;
  std::vector<SArrayKeno> VisibleRecords;  // index 0 the oldest of the window
  SCountArray CountArray;
  SCountArray CountSortedArray;  // ascending count, ties by ascending number
  // Per combination size 2..10 (index K).
  std::array<std::unique_ptr<platform::TMemoryStream>, 11> CombinationStreams;
  std::array<std::unique_ptr<platform::TMemoryStream>, 11> SortedCombinationStreams;
  SBallInfo BallInfo;
  std::vector<uint8_t> RepeatArray;
  int32_t RepeatCount = 0;
  std::vector<int32_t> AllBalsArray;
  int32_t AllBalsCount = 0;
  std::vector<int32_t> NewBallsArray;
  std::vector<int32_t> FreeBallsArray;
  int32_t NewBallsCount = 0;
  int32_t HistoryDepth = 0;
  std::vector<uint8_t> BallOccurrence;
  TPolynomApproxLeastSquares* Fit;

  // Loads and parses the file, the window becoming every draw. A file that
  // cannot be read raises platform::EStreamError; a line that breaks the
  // format is refused with a message box and false, and nothing changes.
  bool LoadFromFile(const std::string& fileName);
  // One draw line; raises platform::EConvertError naming what is wrong.
  SArrayKeno ConvertStrToArray(const std::string& line) const;
  SArrayKeno SortArray(const SArrayKeno& draw) const;
  void SetCountArray();
  void SetCountSortedArray();

  // The combination search for K numbers; the result is owned here and
  // valid until the next search of the same size.
  platform::TMemoryStream* CreateArray(int k, const TProgress& progress = {});
  platform::TMemoryStream* CreateArrayTwo(const TProgress& p = {}) { return CreateArray(2, p); }
  platform::TMemoryStream* CreateArrayThree(const TProgress& p = {}) { return CreateArray(3, p); }
  platform::TMemoryStream* CreateArrayFour(const TProgress& p = {}) { return CreateArray(4, p); }
  platform::TMemoryStream* CreateArrayFive(const TProgress& p = {}) { return CreateArray(5, p); }
  platform::TMemoryStream* CreateArraySix(const TProgress& p = {}) { return CreateArray(6, p); }
  platform::TMemoryStream* CreateArraySeven(const TProgress& p = {}) { return CreateArray(7, p); }
  platform::TMemoryStream* CreateArrayEight(const TProgress& p = {}) { return CreateArray(8, p); }
  platform::TMemoryStream* CreateArrayNine(const TProgress& p = {}) { return CreateArray(9, p); }
  platform::TMemoryStream* CreateArrayTen(const TProgress& p = {}) { return CreateArray(10, p); }

  void GetRepeat();
  void GetRepeatTwo();
  void GetAllBals();
  void GetNewBalls();
  SBallInfo GetBallInfo(uint8_t ball);

 private:
  void RebuildWindow();
  // Moves or resizes the window and recounts; refused with a message when
  // it would start before the first draw.
  void MoveWindow(int32_t visible, int32_t hidden, const char* refusal);
  // The first AllBallsRecord numbers of a draw.
  int BallsOf() const;
  int32_t hiddenLastRecord_ = 0;
  int32_t notBalls_ = 0;
  int32_t stepRepeat_ = 0;
  int32_t allBallsCount_ = kMaxBalls;
  int32_t allBallsRecord_ = kMaxBallsPerDraw;
  int32_t allRecordCount_ = 0;
  int32_t visibleRecordCount_ = 0;
  std::array<int32_t, 11> combinationCounts_{};
};
