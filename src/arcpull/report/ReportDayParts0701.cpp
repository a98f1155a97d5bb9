/*
 * Carries the running totals of a daily report while its rows are read, in two independent
 * accumulators. The counter column takes each row's increment from the record stored before it;
 * the notes add up durations and edit counts. Both keep page values that ClosePage writes out,
 * adds to the period values and clears, so the period texts are complete only after the last page
 * is closed.
 */
#include "arcpull/report/ReportDayParts0701.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "arcpull/UnpackK470701.h"
#include "arcpull/report/ReportLayout0701.h"
#include "arcpull/report/TFprView.h"
#include "components/VQCustomTable.h"

namespace {
// The counter's place among a Day record's texts.
constexpr size_t kCounterText = 1;
// Where each of UnpackDayCounts' texts goes among the notes.
constexpr std::array<int, 6> kNoteOfCount{4, 5, 0, 1, 3, 2};
constexpr std::array<int, 6> kNoteTexts{311, 312, 313, 314, 315, 316};
}  // namespace

void TDayCounterColumn0701::Before(TUnpackK470701& unpacker, TVQCustomTable* table, int index, int kind) {
  previous_.reset();
  if (index == 0) {
    predecessorKnown_ = false;
    return;
  }
  // Unpack reads the record the table stands on, so the table steps back and must return before
  // the caller unpacks its own row.
  table->GoToRec(index - 1);
  previous_ = ReportLayout0701::At(unpacker.Unpack(table, kind), kCounterText);
  table->GoToRec(index);
}

std::string TDayCounterColumn0701::Cell(const std::string& counter) {
  std::optional<long double> increment;
  const std::string cell = IncrementCell0701(counter, previous_, &increment);
  // Once record 0 has been met the flag stays false, which blanks the period total as well.
  if (predecessorKnown_) sum_.Add(increment);
  return cell;
}

std::string TDayCounterColumn0701::ClosePage() {
  const std::string total = predecessorKnown_ ? sum_.SumText(1) : " ";
  period_.Add(sum_);
  sum_.Clear();
  return total;
}

std::string TDayCounterColumn0701::PeriodTotal() const { return predecessorKnown_ ? period_.SumText(1) : " "; }

void TDayPageNotes0701::Add(const std::vector<std::string>& dayCounts) {
  // Text 4 goes to note 3 and text 5 to note 2.
  for (size_t k = 0; k < kNoteOfCount.size(); ++k)
    if (auto n = ReportNumber0701(ReportLayout0701::At(dayCounts, k)))
      values_[kNoteOfCount[k]] += static_cast<long long>(*n);
}

void TDayPageNotes0701::Lines(const TFprView& form, const TValues& values, std::vector<std::string>& notes) {
  for (size_t n = 0; n < values.size(); ++n) {
    const std::string value = n < 4 ? ReportHMS0701(form, values[n]) : std::to_string(values[n]);
    notes.push_back(form.Mes(kNoteTexts[n]) + " " + value);
  }
}

void TDayPageNotes0701::ClosePage(const TFprView& form, std::vector<std::string>& notes) {
  Lines(form, values_, notes);
  for (size_t n = 0; n < values_.size(); ++n) period_[n] += values_[n];
  values_ = {};
}

std::vector<std::string> TDayPageNotes0701::PeriodNotes(const TFprView& form) const {
  std::vector<std::string> notes;
  Lines(form, period_, notes);
  return notes;
}

std::string ReportHMS0701(const TFprView& form, long double seconds) {
  // Held before the cast, since converting an out-of-range floating value to uint32_t is
  // undefined; -5 gives 0.
  const long double held = std::clamp<long double>(seconds, 0, std::numeric_limits<uint32_t>::max());
  return form.Unpacker->ViewHMS(static_cast<uint32_t>(held));
}
