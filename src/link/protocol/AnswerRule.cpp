#include "link/protocol/AnswerRule.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <utility>

namespace {

bool Equal(const std::vector<uint8_t>& a, const uint8_t* b, size_t length) {
  return a.size() == length && std::equal(a.begin(), a.end(), b);
}

}  // namespace

void TAnswerRule::Begin(const uint8_t* request, size_t length) {
  copyAt_ = echoAt_ = 0;
  // The first request after going back: answers of requests asked before
  // may still come ahead of its own.
  const bool owed = std::exchange(owedAfterGoingBack_, false);
  if (!current_.answered && !current_.sent.empty() && Equal(current_.request, request, length)) {
    // Asked again before it was answered: the copies already out are its own.
    current_.owed = current_.owed || owed;
    return;
  }
  if (!last_.answer.empty() && last_.due > 0 && Equal(last_.request, request, length)) {
    // Asked again while copies of its answer are still due: they answer
    // this request as well as the earlier one did.
    current_ = TRunning{};
    current_.request = last_.request;
    current_.sent = last_.sent;
    current_.frames = last_.frames;
    current_.owed = owed;
    last_ = TAnswered{};
    return;
  }
  current_ = TRunning{};
  current_.owed = owed;
  current_.request.assign(request, request + length);
  // A request asked again after the transfer went back: what was taken
  // for it before.
  const auto seen = std::find_if(takenBefore_.begin(), takenBefore_.end(),
                                 [&](const TTaken& t) { return Equal(t.request, request, length); });
  if (seen != takenBefore_.end()) {
    current_.before = std::move(seen->answer);
    takenBefore_.erase(seen);
  }
  if (takenBeforeLeft_ > 0 && --takenBeforeLeft_ == 0) takenBefore_.clear();
}

void TAnswerRule::Sent(int64_t now) { current_.sent.push_back(now); }

TAnswerRule::TVerdict TAnswerRule::Judge(const uint8_t* frame, size_t length, int64_t now, int expected) {
  const bool lastBytes =
      !last_.answer.empty() && AnotherQuestion() && Equal(last_.answer, frame, length);
  const bool otherLength = expected >= 0 && length >= 2 && frame[1] != expected;
  if (lastBytes && last_.due > 0) {
    --last_.due;
    current_.dropped.push_back({TBytes(frame, frame + length), now});
    // A frame that cannot be this request's answer is never asked again for.
    return Early(now) && !otherLength ? TVerdict::kAskAgain : TVerdict::kCopy;
  }
  // What the transfer expects comes before the bytes: a frame of another
  // length is no answer of it, a duplicate or not.
  if (otherLength) {
    // The late answer of the request a candidate was taken on, while a
    // request of another length is out: the candidate was its duplicate.
    if (sinceCandidate_ >= 0 && length == candidateAnswer_.size() && !Equal(candidateAnswer_, frame, length))
      return TVerdict::kBehind;
    return TVerdict::kForeign;
  }
  if (!lastBytes) {
    // Another answer before this request's could have come, shortly after
    // a candidate: the late answer of the request the candidate was taken
    // on (the candidate its duplicate). So is another verdict before a
    // write's could have come, right after a write took the verdict before's
    // bytes again as a candidate: that write's own verdict, late.
    if (length > 1 && expected >= 0 && sinceCandidate_ >= 0 && length == candidateAnswer_.size() &&
        BeforeItsTurn(now, length))
      return TVerdict::kBehind;
    if (length == 1 && expected < 0 && ackCandidate_ && IsVerdict(frame[0]) && VerdictBeforeItsTurn(now))
      return TVerdict::kBehind;
    if (current_.owed && length > 1) {
      // Asked again after going back, with answers of the requests asked
      // before still on their way (the instrument answers every copy it
      // received, in order): sooner than the instrument can answer this
      // request, the frame is one of them; later, it may be one as well,
      // this request's own queued right behind it. Taken only once the
      // line has stayed quiet until the latest its own could come.
      if (BeforeItsTurn(now, length)) return TVerdict::kDuplicate;
      current_.held.assign(frame, frame + length);
      return TVerdict::kCandidate;
    }
    return TVerdict::kAnswer;
  }
  // The request's own answer is never the last answer's bytes: asked once,
  // the frame is the last answer's duplicate, however late it comes. The
  // line is not marked as one that answers twice: the verdict needs no
  // caution of the line's pace, and where the transfer's records repeat
  // after all the frame was the request's own (its answer, once taken of
  // the same bytes, counts it: no copy of it is due). So on a request asked
  // again after the transfer went back, whose answer taken before was
  // other bytes (see WentBack).
  if ((current_.differs || AnsweredOtherwiseBefore(frame, length)) && current_.sent.size() <= 1) {
    current_.dropped.push_back({TBytes(frame, frame + length), now, true});
    return TVerdict::kDuplicate;
  }
  // On a line that answers twice, the second frame on a question asked
  // once completes its pair: nothing more is to come for it.
  // Not so where answers owed from before going back may still come: the
  // frame before may have been one of them.
  if (AnsweredTwice() && current_.sent.size() == 1 && current_.frames >= 1 && !current_.owed) return TVerdict::kAnswer;
  if (length > 1 ? BeforeItsTurn(now, length) : VerdictBeforeItsTurn(now)) {
    // The instrument cannot have answered this request yet: the last
    // answer's duplicate. Dropping a true answer that came sooner than the
    // line has shown costs a read its time-out and one question. A write's
    // verdict is never dropped by the line's pace (the write would go
    // twice): the protocol holds it until the write's time-out, and the
    // write's own verdict behind it shows it was the duplicate (see
    // TZerEdeQZ::Judge).
    if (length > 1 && current_.sent.size() == 1) {
      // Kept in mind: the line's pace may have been taught by one slow
      // exchange of the instrument's, and this the request's own answer.
      if (current_.paceDropped++ == 0) current_.twiceBefore = twiceLeft_;
      current_.paceDroppedAt = now;
    }
    MarkTwice();
    return TVerdict::kDuplicate;
  }
  current_.held.assign(frame, frame + length);
  return TVerdict::kCandidate;
}

int64_t TAnswerRule::TTiming::Least() const {
  return *std::min_element(taken, taken + std::min(count, int(std::size(taken))));
}

int64_t TAnswerRule::TTiming::Most() const {
  return *std::max_element(taken, taken + std::min(count, int(std::size(taken))));
}

int64_t TAnswerRule::TTiming::Latest() const {
  const int64_t most = Most();
  return most + (most - Least()) + (count < 4 ? most / 8 : most / 64);
}

const TAnswerRule::TTiming* TAnswerRule::TimingOf(size_t length) const {
  for (const TTiming& t : timing_)
    if (t.length == length && t.count > 0) return &t;
  return nullptr;
}

const TAnswerRule::TTiming* TAnswerRule::PaceOf(size_t length) const {
  if (const TTiming* t = TimingOf(length)) return t;
  if (length <= 1) return nullptr;
  // No clean exchange of this length yet (the first of a read's chunks
  // asked again, its answer late): the instrument takes its own turnaround
  // whatever it answers, and a shorter answer is no longer on the line, so
  // the longest shorter data answer the line has shown bounds this one's
  // from below. Without it, a duplicate of such a chunk's answer was taken
  // for the next chunk's, and nothing later could show the read one answer
  // behind (every answer after it came at the pace it taught).
  const TTiming* nearest = nullptr;
  for (const TTiming& t : timing_)
    if (t.count > 0 && t.length > 1 && t.length < length && (!nearest || t.length > nearest->length)) nearest = &t;
  return nearest;
}

void TAnswerRule::Learn(size_t length, int64_t took) {
  auto it = std::find_if(timing_.begin(), timing_.end(), [&](const TTiming& t) { return t.length == length; });
  if (it == timing_.end()) {
    // A few lengths are enough (a transfer's chunks, its last piece, the
    // acknowledgement): the one learned longest ago gives way.
    if (timing_.size() >= 6) timing_.erase(timing_.begin());
    timing_.push_back(TTiming{});
    it = timing_.end() - 1;
    it->length = length;
  }
  it->taken[it->next] = took;
  it->next = (it->next + 1) % int(std::size(it->taken));
  ++it->count;
}

void TAnswerRule::Unlearn(size_t length, int64_t took) {
  const auto it = std::find_if(timing_.begin(), timing_.end(), [&](const TTiming& t) { return t.length == length; });
  if (it == timing_.end()) return;
  // The samples kept, oldest first, less one of `took`.
  const int size = int(std::size(it->taken));
  const int kept = std::min(it->count, size);
  std::vector<int64_t> samples;
  for (int i = 0; i < kept; ++i) samples.push_back(it->taken[(it->next - kept + i + size) % size]);
  const auto gone = std::find(samples.rbegin(), samples.rend(), took);
  if (gone == samples.rend()) return;
  samples.erase(std::next(gone).base());
  if (samples.empty()) {
    timing_.erase(it);
    return;
  }
  TTiming t;
  t.length = length;
  for (const int64_t v : samples) {
    t.taken[t.next] = v;
    t.next = (t.next + 1) % size;
    ++t.count;
  }
  *it = t;
}

void TAnswerRule::Relearn(size_t length) {
  timing_.erase(std::remove_if(timing_.begin(), timing_.end(), [&](const TTiming& t) { return t.length == length; }),
                timing_.end());
}

bool TAnswerRule::BeforeItsTurn(int64_t at, size_t length) const {
  return !current_.sent.empty() && SoonerThanItsPace(length, at - current_.sent.front());
}

bool TAnswerRule::SoonerThanItsPace(size_t length, int64_t took) const {
  const TTiming* t = PaceOf(length);
  if (!t) return false;
  // Allowance for an instrument that answers a little sooner than it has
  // so far: its own spread, a quarter of its turnaround and the line's
  // slack (from the first clean exchange on: one read late at a slow moment
  // of the system makes a true answer at the instrument's pace look sooner).
  const int64_t least = t->Least();
  const int64_t allowance = slack_ + least / 4 + (t->Most() - least);
  return took < least - allowance;
}

bool TAnswerRule::InDoubt(int64_t now, size_t length) const {
  if (current_.sent.size() != 1) return false;
  const int64_t took = now - current_.sent.front();
  const TTiming* t = TimingOf(length);
  // Later than the pace only as the request's first frame.
  return OffPace(length, took) && (took < t->Least() || (current_.frames == 0 && current_.dropped.empty()));
}

bool TAnswerRule::OffPace(size_t length, int64_t took) const {
  const TTiming* t = TimingOf(length);
  if (!t || t->count < 3 || length <= 1) return false;
  const int64_t least = t->Least();
  // Sooner than the pace: four exchanges show it (the quickest is a bound
  // learned from below only slowly).
  if (t->count >= 4 && took < least - (slack_ + least / 16 + (t->Most() - least))) return true;
  // Later than the latest they allow by more than the slack and half a
  // turnaround: an instrument's or the system's moment a little slower
  // than any the exchanges showed is no cause to ask again.
  return took > t->Latest() + slack_ + turnaround_ / 2;
}

int64_t TAnswerRule::AsideAtItsPace(const uint8_t* frame, size_t length, int64_t arrived) const {
  if (current_.sent.size() != 2 || current_.frames > 0 || current_.answered || length < 2 ||
      arrived < current_.sent[1])
    return -1;
  const int64_t again = arrived - current_.sent[1];
  for (const TDropped& d : current_.dropped) {
    if (!d.aside || d.at >= current_.sent[1] || !Equal(d.frame, frame, length)) continue;
    const int64_t first = d.at - current_.sent[0];
    // Both as far off the pace, at the same pace: the instrument's own, not
    // a duplicate's time (one whose request's own answer was lost has the
    // resend answered at the instrument's pace, which the line knows).
    if (SamePace(first, again) && OffPace(length, again)) return first;
  }
  return -1;
}

bool TAnswerRule::SamePace(int64_t a, int64_t b) const {
  return std::abs(a - b) <= slack_ + std::max(a, b) / 4;
}

bool TAnswerRule::OwnAtItsPace(const uint8_t* frame, size_t length, int64_t arrived) const {
  // Asked twice (the time-out's resend), no other frame of the request
  // seen, and the one the pace dropped came on the first copy.
  if (current_.paceDropped != 1 || current_.sent.size() != 2 || current_.frames > 0 || !current_.dropped.empty() ||
      current_.answered || length < 2 || !AnotherQuestion() || !Equal(last_.answer, frame, length) ||
      current_.paceDroppedAt >= current_.sent[1] || arrived < current_.sent[1])
    return false;
  // The resend answered as soon as the frame dropped came, or itself sooner
  // than the pace allows (an instrument whose turnaround varies): either
  // way, no answer of the instrument's is held back that long.
  const int64_t again = arrived - current_.sent[1];
  return SamePace(current_.paceDroppedAt - current_.sent[0], again) || SoonerThanItsPace(length, again);
}

bool TAnswerRule::AtOnce(int64_t now, size_t length) const {
  const TTiming* t = TimingOf(length);
  if (!t || current_.sent.size() != 1 || current_.frames > 0 || !current_.dropped.empty() || AnsweredTwice() ||
      current_.owed)
    return false;
  // No sooner than the latest the line's clean exchanges answered (less
  // the line's own unevenness): had the instrument not answered the
  // request yet, its answer would come right behind this frame.
  return now - current_.sent.front() >= t->Most() - slack_;
}

bool TAnswerRule::VerdictBeforeItsTurn(int64_t at) const {
  // Only an instrument that takes a turnaround of its own to answer a write
  // shows the line's pace in its verdicts: one that answers at once would
  // have a system's wake-up read as a duplicate, and the write stop.
  const TTiming* t = TimingOf(1);
  return t && t->Least() >= turnaround_ && BeforeItsTurn(at, 1);
}

int64_t TAnswerRule::CandidateWait(int64_t now, size_t length) const {
  const TTiming* t = TimingOf(length);
  if (!t || current_.sent.empty()) return AnsweredTwice() || current_.owed ? turnaround_ : 0;
  return std::max<int64_t>(0, current_.sent.back() + t->Latest() - now);
}

int64_t TAnswerRule::CopyWait(int64_t now, int64_t requestTime, int64_t answerTime) const {
  const TTiming* t = TimingOf(last_.answer.size());
  if (!t || last_.sent.empty()) return -1;
  // The instrument's own time between a request and its answer, as the
  // line's clean exchanges show it; never less than the turnaround set,
  // which also covers a port that hands its bytes over in pieces.
  const int64_t own = t->Latest() - requestTime - answerTime;
  // A copy that left late, just before the answer taken came, is answered
  // no sooner than the instrument's own time after it; the clean exchanges
  // time their answers whole, so this bound is the whole copy's.
  const int64_t until = std::max(last_.at + std::max(turnaround_, own), last_.sent.back() + t->Latest());
  return std::max<int64_t>(0, until + slack_ - now);
}

bool TAnswerRule::PastItsTurn(int64_t now, size_t length) const {
  const TTiming* t = TimingOf(length);
  if (!t || current_.sent.empty() || t->Least() < turnaround_) return false;
  return CandidateWait(now - turnaround_ - slack_, length) == 0;
}

bool TAnswerRule::LateAfterCandidate(const uint8_t* frame, size_t length, int64_t at) const {
  return sinceCandidate_ == 0 && length > 1 && length == candidateAnswer_.size() &&
         !Equal(candidateAnswer_, frame, length) && PastItsTurn(at, length);
}

bool TAnswerRule::Early(int64_t at) const {
  // Had the instrument answered the request before as late as it answered
  // it, its next copy would have come a send gap after that answer.
  return last_.gap > 0 && at + turnaround_ < last_.at + last_.gap;
}

void TAnswerRule::Take(const uint8_t* frame, size_t length, int64_t arrived, bool candidate) {
  const TBytes answer(frame, frame + length);
  // The frame the pace dropped was the request's own answer: every exchange
  // the line learned this length from said it could not come so soon, so
  // they are not the instrument's pace. Learned anew from the two answers,
  // and the line was not one that answered twice. So one slow exchange of
  // the instrument's costs a read one question, not one for every chunk of
  // the last answer's bytes (which never teach the pace).
  const bool ownAtPace = OwnAtItsPace(frame, length, arrived);
  if (ownAtPace) {
    const int64_t first = current_.paceDroppedAt - current_.sent[0];
    const int64_t again = arrived - current_.sent[1];
    Relearn(length);
    // The frame dropped is learned from only when it came as soon as the
    // resend's answer (it may have been a duplicate, the first copy's
    // answer lost, and a duplicate's time is no answer's).
    if (SamePace(first, again)) Learn(length, first);
    Learn(length, again);
    twiceLeft_ = current_.twiceBefore;
  }
  // The frame put aside and the resend's answer at one pace off the line's:
  // that pace is the instrument's now (see PutAside).
  if (const int64_t first = ownAtPace ? -1 : AsideAtItsPace(frame, length, arrived); first >= 0) {
    Relearn(length);
    Learn(length, first);
    Learn(length, arrived - current_.sent[1]);
  }
  if (candidate && length > 1) {
    sinceCandidate_ = 0;
    candidateAnswer_ = answer;
  } else if (sinceCandidate_ >= 0 && length > 1 && length != candidateAnswer_.size()) {
    // An instrument answers in order: had the candidate been a duplicate,
    // its request's own answer (of the candidate's length) would have come
    // before this answer of another request. None did, so the candidate was
    // its request's own, and nothing later can show it was not (a quick
    // answer after it is no late one, however the line's pace was learned).
    sinceCandidate_ = -1;
  } else if (sinceCandidate_ >= 0 && ++sinceCandidate_ > kBehindReach) sinceCandidate_ = -1;
  ackCandidate_ = candidate && length == 1;
  if (length == 1 && !std::exchange(heldTake_, false)) heldVerdictsTaken_ = 0;
  int64_t learned = -1;
  if (current_.sent.size() == 1 && current_.frames == 0 && current_.dropped.empty() && current_.paceDropped == 0 &&
      !current_.answered && !(Equal(last_.answer, frame, length) && AnotherQuestion())) {
    // A clean exchange: asked once, and answered by a frame no duplicate
    // can be. How long it took tells when this length is answered. One
    // whose earlier frame was dropped for coming too soon is none: its
    // answer may be a late one, and a pace learned from it would let a
    // later late answer pass for the next request's own.
    learned = arrived - current_.sent.front();
    Learn(length, learned);
    if (twiceLeft_ > 0) --twiceLeft_;
  }
  ++current_.frames;
  // Frames held and superseded on a request asked again after going back
  // whose bytes are not its answer: answers owed from before going back,
  // none of its copies'.
  for (const TBytes& f : current_.superseded)
    if (f != answer) --current_.frames;
  int own = ownAtPace ? 1 : 0;
  for (const TDropped& d : current_.dropped)
    if (d.frame == answer && (d.claimed || Early(d.at))) ++own;
  int64_t gap = 0;
  for (size_t i = 1; i < current_.sent.size(); ++i) {
    const int64_t g = current_.sent[i] - current_.sent[i - 1];
    if (gap == 0 || g < gap) gap = g;
  }
  lately_.push_back({current_.request, answer, candidate && length > 1, learned});
  if (lately_.size() > size_t(kBehindReach) + 2) lately_.erase(lately_.begin());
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

bool TAnswerRule::ShowsBehind(const uint8_t* frame, size_t length) {
  if (sinceCandidate_ < 0 || length <= 1 || last_.answer.empty()) return false;
  if (Equal(last_.answer, frame, length)) {
    // The taken answer's bytes again: one of its copies, until more frames
    // have come than its request went out. One more came for a request the
    // line answers once: either that request was answered twice, or the
    // answer taken was the late one of an earlier request (the candidate
    // before it a duplicate) and this is its own, queued behind. Going back
    // to the candidate is sound either way. Where the candidate was the
    // answer taken itself, its bytes are those of its request's own answer
    // whichever the frame is: nothing is shifted.
    ++last_.seenAgain;
    return sinceCandidate_ >= 1 && last_.frames + last_.seenAgain > int(last_.sent.size());
  }
  // The answer of the candidate's request or of the one after it: a frame
  // of their length (a late answer of a question between, of another
  // length, shows nothing).
  return length == last_.answer.size() || length == candidateAnswer_.size();
}

void TAnswerRule::Behind(const uint8_t* frame, size_t length) {
  sinceCandidate_ = -1;
  ackCandidate_ = false;
  heldVerdictsTaken_ = 0;
  MarkTwice();
  if (!frame) return;
  // The last frame the line carried: a copy of it is no answer either.
  last_ = TAnswered{};
  last_.answer.assign(frame, frame + length);
  copyAt_ = echoAt_ = 0;
}

void TAnswerRule::Superseded() {
  ++current_.frames;
  if (current_.owed && !current_.held.empty()) current_.superseded.push_back(current_.held);
  current_.held.clear();
  // Two frames on a question asked once: the instrument answers twice.
  if (current_.sent.size() <= 1) MarkTwice();
}

bool TAnswerRule::CopyByte(uint8_t b) {
  if (last_.due <= 0) {
    // Bytes behind an answer with no copy due: a second answer.
    MarkTwice();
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

void TAnswerRule::HeldVerdictTaken(int64_t arrived) {
  heldTake_ = true;
  if (++heldVerdictsTaken_ < 2 || current_.sent.size() != 1) return;
  heldVerdictsTaken_ = 0;
  timing_.erase(std::remove_if(timing_.begin(), timing_.end(), [](const TTiming& t) { return t.length == 1; }),
                timing_.end());
  Learn(1, arrived - current_.sent.front());
}

void TAnswerRule::WentBack() {
  takenBefore_.clear();
  const auto candidate =
      std::find_if(lately_.rbegin(), lately_.rend(), [](const TTaken& t) { return t.candidate; });
  if (candidate != lately_.rend())
    takenBefore_.assign(std::make_move_iterator(candidate.base()), std::make_move_iterator(lately_.end()));
  // What those answers taught of the line's pace is none of it: one may
  // have been the late answer of an earlier request, taken before the line
  // showed it behind, and a pace that late would let a later late answer
  // pass for the next request's own.
  for (const TTaken& t : takenBefore_)
    if (t.learned >= 0) Unlearn(t.answer.size(), t.learned);
  lately_.clear();
  // The candidate's request goes first, then the requests after it in
  // their turn; a transfer that goes elsewhere meets none of them.
  takenBeforeLeft_ = 2 * int(takenBefore_.size()) + kBehindReach;
  // Whatever the instrument still owes for the requests asked so far comes
  // before the answer of the request asked next.
  owedAfterGoingBack_ = true;
}

void TAnswerRule::ForgetPace() {
  timing_.clear();
  heldVerdictsTaken_ = 0;
}

void TAnswerRule::Forget() {
  lately_.clear();
  takenBefore_.clear();
  takenBeforeLeft_ = 0;
  owedAfterGoingBack_ = false;
  twiceLeft_ = 0;
  sinceCandidate_ = -1;
  ackCandidate_ = false;
  heldVerdictsTaken_ = 0;
  heldTake_ = false;
  timing_.clear();
  last_ = TAnswered{};
  current_ = TRunning{};
  copyAt_ = echoAt_ = 0;
}
