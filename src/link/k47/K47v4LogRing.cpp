/*
 * Turns a pointer block's counters into a plan of ring slots and then walks that plan, one flash
 * request per record. RingOf and RecordSize give the geometry, and PlanRingRead splits the
 * selection where it wraps past the last slot. Start sends the first request; Answer stores each
 * reply in the owner's buffer, advances the position and asks for the next. Records pass through a
 * hold-back window before the record event, so BackTo can rewind over those still held.
 */
#include "link/k47/K47v4LogRing.h"

#include <algorithm>
#include <cstring>

#include "link/protocol/AnswerRule.h"

namespace k47v4 {

uint32_t RecordSize(LogKind kind) {
  switch (kind) {
    case LogKind::Hour: return sizeof(STEMPHoureInFlash_K47v4xx);
    case LogKind::Day:
    case LogKind::Month: return sizeof(STEMPDayInFlash_K47v4xx);
    case LogKind::DayErr: return sizeof(STEMPDayERRORSInFlash_K47v4xx);
    case LogKind::Error: return sizeof(SFormatError_K47v4xx);
    case LogKind::Edit: return sizeof(SFormatEdit_K47v4xx);
  }
  return 0;
}

const char* ProgressLabel(LogKind kind) {
  switch (kind) {
    case LogKind::Hour: return " Чтение часового архива, осталось ";
    case LogKind::Day: return " Чтение суточного архива, осталось ";
    case LogKind::Month: return " Чтение месячного архива, осталось ";
    case LogKind::DayErr: return " Чтение дополнительного архива, осталось ";
    case LogKind::Error: return " Чтение архива аварийных событий, осталось ";
    case LogKind::Edit: return " Чтение архива вмешательств, осталось ";
  }
  return "";
}

LogRing RingOf(const SLOGinFlash_K47v4xx& b, LogKind kind, unsigned module) {
  // Keeps the index inside the two-element alarm and edit arrays: module 5, say, reads entry 1.
  const unsigned m = module > 1 ? 1 : module;
  switch (kind) {
    case LogKind::Hour: return {b.CountHour, b.AddrHour, b.SizeHour};
    case LogKind::Day: return {b.CountDay, b.AddrDay, b.SizeDay};
    case LogKind::Month: return {b.CountMonth, b.AddrMonth, b.SizeMonth};
    case LogKind::DayErr: return {b.CountDayErr, b.AddrDayErr, b.SizeDayErr};
    case LogKind::Error: return {b.CountError[m], b.AddrError[m], b.SizeError};
    case LogKind::Edit: return {b.CountEdit[m], b.AddrEdit[m], b.SizeEdit};
  }
  return {};
}

// Example: counter 105, last 90, size 10 selects 15 records, cut to the surviving 10 from number
// 95. That starts at slot 5, so firstRun is 5 (slots 5 to 9) and secondRun is 5 (slots 0 to 4).
RingPlan PlanRingRead(uint32_t counter, uint32_t last, int count, uint32_t size, uint32_t capacity) {
  if (size == 0) return {};  // a ring of no slots holds no records
  // Without this a `last` beyond the counter would wrap the unsigned subtraction below; now it
  // selects nothing.
  last = std::min(last, counter);
  uint32_t oldest = last;
  uint32_t total = counter - last;
  if (total >= size) {  // the ring keeps only the last `size` records
    oldest = counter - size;
    total = size;
  }
  if (count > 0 && uint32_t(count) < total) total = uint32_t(count);
  if (total > capacity) {  // keep the newest the buffer can hold
    oldest += total - capacity;
    total = capacity;
  }
  RingPlan plan;
  plan.startSlot = oldest % size;
  plan.firstRun = std::min(total, size - plan.startSlot);
  plan.secondRun = total - plan.firstRun;
  return plan;
}

void TK47v4RingRead::Start(const RingPlan& plan, uint32_t ringAddress, uint32_t recordSize,
                           std::string label, uint8_t* buffer, RecordEvent perRecord,
                           DoneEvent done) {
  recordCounter_ = 0;
  handedOn_ = 0;
  repeats_ = false;
  ringAddress_ = ringAddress;
  ringOffset_ = plan.startSlot * recordSize;
  firstRun_ = plan.firstRun;
  secondRun_ = plan.secondRun;
  recordSize_ = recordSize;
  label_ = std::move(label);
  buffer_ = buffer;
  perRecord_ = std::move(perRecord);
  done_ = std::move(done);
  // A plan has an empty first run only when it selects nothing, since startSlot is always below
  // the ring size.
  if (firstRun_ == 0) {
    firstRun_ = secondRun_ = 0;
    active_ = false;
    DoneEvent finish = std::move(done_);
    if (finish) finish(0, buffer_);
    return;
  }
  active_ = true;
  Request();
}

void TK47v4RingRead::Request() {
  // The count travels as one byte, so a record must not exceed 255 bytes.
  port_.readFlash(ringAddress_ + ringOffset_, uint8_t(recordSize_));
}

bool TK47v4RingRead::BackTo(const Mark& mark) {
  // Records below handedOn_ have already left through the event, so a mark before them is refused.
  if (!active_ || mark.recordCounter < handedOn_ || mark.recordCounter > recordCounter_) return false;
  recordCounter_ = mark.recordCounter;
  ringOffset_ = mark.ringOffset;
  firstRun_ = mark.firstRun;
  secondRun_ = mark.secondRun;
  Request();
  return true;
}

bool TK47v4RingRead::HoldsData(const uint8_t* record) const { return !TAnswerRule::Blank(record, recordSize_); }

bool TK47v4RingRead::NextDiffers() const {
  if (!active_ || repeats_ || recordCounter_ == 0 || recordSize_ == 0) return false;
  return HoldsData(buffer_ + size_t(recordCounter_ - 1) * recordSize_);
}

void TK47v4RingRead::HandOn(uint32_t keep) {
  while (recordCounter_ - handedOn_ > keep) {
    const uint8_t* record = buffer_ + size_t(handedOn_) * recordSize_;
    // Counted before the event runs, because a read started from it resets this counter.
    ++handedOn_;
    // A copy runs: the event may start another read.
    if (RecordEvent event = perRecord_) event(record);
    // The final flush passes 0 with active_ already cleared; testing it there would drop all but
    // the first held record.
    if (!active_ && keep > 0) return;  // stopped from the event
  }
}

void TK47v4RingRead::Answer(int length, const uint8_t* data) {
  // Nothing is asked while its end waits.
  if (!active_ || (firstRun_ == 0 && secondRun_ == 0)) return;
  uint8_t* record = buffer_ + size_t(recordCounter_) * recordSize_;
  // A missing or negative-length answer counts as zero bytes: the record becomes all zeros and
  // still takes its place in the count.
  const size_t n = length <= 0 || !data ? 0 : std::min<size_t>(size_t(length), recordSize_);
  if (recordCounter_ > 0 && n == recordSize_ && std::memcmp(record - recordSize_, data, n) == 0 &&
      HoldsData(data))
    repeats_ = true;
  if (n) std::memcpy(record, data, n);
  std::memset(record + n, 0, recordSize_ - n);
  ++recordCounter_;
  HandOn(port_.held);
  if (!active_) return;
  if (firstRun_ > 0)
    --firstRun_;
  else if (secondRun_ > 0)
    --secondRun_;
  if (firstRun_ > 0) {
    if (port_.progress) port_.progress(label_ + std::to_string(firstRun_));
    ringOffset_ += recordSize_;
    Request();
  } else if (secondRun_ == 0) {
    const auto end = [this] {
      // Gone back meanwhile, or stopped: it ends another time, or never.
      if (!active_ || firstRun_ > 0 || secondRun_ > 0) return;
      active_ = false;
      // The read ended whole: the records held go on, then the end.
      HandOn(0);
      DoneEvent finish = std::move(done_);
      if (finish) finish(int(recordCounter_), buffer_);
    };
    if (port_.settle) port_.settle(end);
    else end();
  } else {
    if (port_.progress) port_.progress(label_ + std::to_string(secondRun_));
    // The wrap: the second run becomes the current one and reading resumes at slot 0. The position
    // is complete before Request, as the sender may save it through Here.
    firstRun_ = secondRun_;
    secondRun_ = 0;
    ringOffset_ = 0;
    Request();
  }
}

}  // namespace k47v4
