#include "link/protocol/AnswerRule.h"

#include <algorithm>

namespace {

bool Equal(const std::vector<uint8_t>& a, const uint8_t* b, size_t length) {
  return a.size() == length && std::equal(a.begin(), a.end(), b);
}

}  // namespace

void TAnswerRule::Begin(const uint8_t* request, size_t length) {
  copyAt_ = echoAt_ = 0;
  if (!current_.answered && !current_.sent.empty() && Equal(current_.request, request, length)) {
    // Asked again before it was answered: the copies already out are its own.
    return;
  }
  if (!last_.answer.empty() && last_.due > 0 && Equal(last_.request, request, length)) {
    // Asked again while copies of its answer are still due: they answer
    // this request as well as the earlier one did.
    current_ = TRunning{};
    current_.request = last_.request;
    current_.sent = last_.sent;
    current_.frames = last_.frames;
    last_ = TAnswered{};
    return;
  }
  current_ = TRunning{};
  current_.request.assign(request, request + length);
}

void TAnswerRule::Sent(int64_t now) { current_.sent.push_back(now); }

TAnswerRule::TVerdict TAnswerRule::Judge(const uint8_t* frame, size_t length, int64_t now, int expected) {
  if (!last_.answer.empty() && last_.request != current_.request && Equal(last_.answer, frame, length)) {
    if (last_.due > 0) {
      --last_.due;
      current_.dropped.push_back({TBytes(frame, frame + length), now});
      return Early(now) ? TVerdict::kAskAgain : TVerdict::kCopy;
    }
    // On a line that answers twice, the second frame on a question asked
    // once completes its pair: nothing more is to come for it.
    if (twice_ && current_.sent.size() == 1 && current_.frames >= 1) return TVerdict::kAnswer;
    return TVerdict::kCandidate;
  }
  if (expected >= 0 && length >= 2 && frame[1] != expected) return TVerdict::kForeign;
  return TVerdict::kAnswer;
}

bool TAnswerRule::Early(int64_t at) const {
  // Had the instrument answered the request before as late as it answered
  // it, its next copy would have come a send gap after that answer.
  return last_.gap > 0 && at + turnaround_ < last_.at + last_.gap;
}

void TAnswerRule::Take(const uint8_t* frame, size_t length, int64_t arrived) {
  ++current_.frames;
  const TBytes answer(frame, frame + length);
  int own = 0;
  for (const TDropped& d : current_.dropped)
    if (d.frame == answer && Early(d.at)) ++own;
  int64_t gap = 0;
  for (size_t i = 1; i < current_.sent.size(); ++i) {
    const int64_t g = current_.sent[i] - current_.sent[i - 1];
    if (gap == 0 || g < gap) gap = g;
  }
  last_ = TAnswered{};
  last_.request = current_.request;
  last_.answer = answer;
  last_.due = std::max(0, int(current_.sent.size()) - current_.frames - own);
  last_.at = arrived;
  last_.gap = gap;
  last_.sent = current_.sent;
  last_.frames = current_.frames;
  current_.answered = true;
  current_.dropped.clear();
  copyAt_ = echoAt_ = 0;
}

void TAnswerRule::Superseded() {
  ++current_.frames;
  // Two frames on a question asked once: the instrument answers twice.
  if (current_.sent.size() <= 1) twice_ = true;
}

bool TAnswerRule::AnsweredOnce() const {
  return !twice_ && last_.sent.size() == 1 && last_.frames == 1;
}

bool TAnswerRule::CopyByte(uint8_t b) {
  if (last_.due <= 0) {
    // Bytes behind an answer with no copy due: a second answer.
    twice_ = true;
    return true;
  }
  const TBytes& copy = last_.answer;
  const TBytes& echo = last_.request;
  if (echoAt_ > 0) {
    if (echoAt_ < echo.size() && b == echo[echoAt_]) {
      if (++echoAt_ == echo.size()) echoAt_ = 0;
      return false;
    }
    echoAt_ = 0;
  }
  if (copyAt_ > 0) {
    if (b == copy[copyAt_]) {
      if (++copyAt_ < copy.size()) return false;
      copyAt_ = 0;
      return --last_.due <= 0;
    }
    copyAt_ = 0;
  }
  if (!copy.empty() && b == copy[0]) {
    if (copy.size() > 1) {
      copyAt_ = 1;
      return false;
    }
    return --last_.due <= 0;
  }
  if (echo.size() > 1 && b == echo[0]) echoAt_ = 1;
  return false;
}

void TAnswerRule::Forget() {
  twice_ = false;
  last_ = TAnswered{};
  current_ = TRunning{};
  copyAt_ = echoAt_ = 0;
}
