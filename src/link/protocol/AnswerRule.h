#pragma once
// TAnswerRule: whether a frame that comes while a request runs is that
// request's answer. The frame protocol asks it of every whole frame it reads
// (an answer frame, header to sum, or the one byte of an acknowledgement)
// and does what the verdict says; the rule itself keeps no timers and reads
// no line, so its cases are plain to test.
//
// What it knows:
// - what the request expects: the data length its answer must have, where
//   the transfer states one (a good frame of another length is no answer of
//   it: a late frame of another request, a foreign command);
// - what is still due from the request answered last: its answer's bytes
//   and how many of its copies (the first send and the resends) may still be
//   answered. An instrument answers in the order it was asked, so once a
//   frame has been taken as a request's answer no copy of an earlier request
//   can come any more: only the last answered request's copies are kept,
//   however late they come (no window of time);
// - the current request: when each copy left, the frames of it seen (its
//   answer, damaged answers), and the frames dropped on it as copies.
//
// The verdicts:
// - a frame of the last answer's bytes while copies of it are due is such a
//   copy (Copy): dropped, one copy less due, and the request's own answer is
//   waited for under its running time-out. Where the request's own answer
//   is those bytes too (erased or zeroed memory, a meter standing still) the
//   frame may have been that answer instead. Bytes cannot tell, so nothing
//   is taken on it; but when it came before the copy could have, had the
//   instrument answered the request before as late as it did (AskAgain),
//   the request is asked again at once rather than at its time-out, and once
//   its answer has come, a dropped frame of its bytes that came so early is
//   counted as the request's own. So such a copy costs one question, and the
//   answer is not itself kept as due, which would make the next equal answer
//   a copy again (a question for every chunk of an erased stretch);
// - a frame of another length than the request expects is another's
//   (Foreign), whatever its bytes: what the transfer expects is judged before
//   anything else (a duplicate of a one-byte count on a request for 20
//   bytes is no candidate of it);
// - a frame of the last answer's bytes with none of its copies due is that
//   answer's duplicate (an instrument that answers twice) or the request's
//   own answer of the same bytes. The line tells them apart by time: the
//   instrument cannot answer a request before it left and its turnaround
//   passed, and how long that takes for an answer of this length the rule
//   learns from the line's clean exchanges (a request sent once, answered
//   by a frame of other bytes than the answer before it: no duplicate can
//   be that). Until such an exchange of its length has come (the first of
//   a read's chunks asked again, its answer late), a shorter data answer's
//   clean exchanges bound it: the instrument's turnaround is its own
//   whatever it answers, and a longer answer takes no less line time. A
//   frame that comes before that is a duplicate (Duplicate):
//   dropped, and the request's own answer waited for under its running
//   time-out. Where the pace came from an exchange the instrument itself
//   answered late, the frame was the request's own: once nothing else has
//   come up to the time-out and the resend is answered by the same bytes as
//   soon, or sooner than the pace (OwnAtItsPace), the pace of that length
//   is learned anew from those answers and the frame counts as the first
//   copy's answer. Such an exchange costs a read one question, not one for
//   every chunk of the last answer's bytes (which never teach the pace). A later one (Candidate) is taken once the line has stayed
//   quiet until the latest the request's own answer has come on the clean
//   exchanges (CandidateWait) and a couple of bytes more: a frame that
//   begins before then drops it (a duplicate after all, or the answer to one
//   of the request's copies). On a clean line an answer comes as late as
//   the answers before it, so a clean read of erased memory, or a write's
//   acknowledgement after another's, waits only the couple of bytes;
// - a frame of other bytes that comes before the request's own answer could
//   (by the line's clean exchanges), shortly after a candidate was taken,
//   is the late answer of the request the candidate was taken on: the
//   candidate was the answer before's duplicate and the line is one answer
//   behind (Behind); so is a frame of the candidate's length and other
//   bytes while a request of another length is out. The protocol takes the
//   same way, where the transfer can go back, a frame of the candidate's
//   length and other bytes on the request right after the candidate that
//   comes well past the line's pace (LateAfterCandidate): the late answer
//   of either request, which nothing later may tell where this request's
//   own answer is lost. A data frame shown so stands as the answer before
//   for what follows (Behind with the frame): the candidate's request may
//   have gone out more than once, and its copies' answers (its bytes
//   again) are no answer of the request going on either. Once an answer of
//   another length has been taken after the candidate, nothing can show
//   that any more: the candidate's request's own answer would have come
//   before it (a quick answer after a slow moment, sooner than the pace
//   learned then, is no late one). It is dropped; the request's own answer still comes,
//   and the transfer then asks again from the request the candidate was
//   taken on (see TZerEdeQZ::SetRewindPoint). A whole frame of other bytes
//   that comes where no answer is awaited (behind an answer taken on a
//   request sent once, before the next request left) shows the same
//   (ShowsBehind). So does, once an answer has been taken after the
//   candidate, a whole frame of that answer's bytes where none is awaited,
//   once more frames of them have come than its request went out: two
//   frames came for a request asked once. Either that request was answered
//   twice, or the answer taken for it was the late answer of the request
//   the candidate was taken on, with the bytes of its own, which comes
//   queued right behind it (a meter standing still from the late request
//   on, answering at once: no time tells). Asking again from the
//   candidate's request is sound either way; it costs questions only where
//   a candidate was taken and a frame comes twice right behind an answer.
//   Where that answer is the one taken right after the candidate, its
//   request's own answer is those bytes either way (its own twice, or its
//   own behind the candidate's request's late one): the protocol keeps
//   them for it, and only the candidate's request goes out again (see
//   TZerEdeQZ::TakeKept).
//   Such a frame later, in the next request's window sooner than its own
//   answer could come, stays a duplicate (dropped, below): there it is what
//   a plain duplicate looks like, 20 ms or more behind its answer, and the
//   queued answer comes before the next request leaves (the request waits
//   while the line carries bytes). A write's verdict taken as a
//   candidate is shown the same way: a verdict of another byte before the next write's own could come
//   (Behind). A verdict of the last one's byte before the write's own could
//   come is a duplicate; the protocol holds it, never drops it (see
//   TZerEdeQZ::Judge);
// - a frame of the last answer's bytes on a request whose answer never
//   repeats the answer before (AnswerDiffers: a log's next record, which
//   carries its own time stamp) is that answer's duplicate whenever it
//   comes (Duplicate), never a candidate: no quiet can tell a duplicate
//   from the answer when the request's own answer is lost, but such a
//   request's own answer is never those bytes. Dropped, and the answer
//   waited for under the running time-out and asked again at it. Once the
//   request has gone out again the frame is judged as on any request, and
//   where its answer comes of those bytes after all the frame dropped was
//   its own (no copy of it is due): a log whose records do repeat still
//   reads whole (its read then stops saying so). So is such a frame on a
//   request the transfer asks again after going back to a candidate's
//   request (WentBack), where an answer of other bytes was taken for it
//   before it went back: the line has shown that request's answer, and
//   memory that changes between two reads of it into the bytes of the
//   answer before is far rarer than a duplicate whose request's own
//   answer is lost (the resend tells, as above);
// - anything else is the request's answer (Answer). The same request asked
//   again (the same frame, unanswered or with copies due) continues the
//   earlier one: any of the copies' answers is as good as the other.
//
// A line that has answered a question twice (a frame behind a candidate,
// bytes behind an answer with no copy due, a duplicate) completes a pair
// with the second frame on a question asked once; the mark goes once the
// line has answered cleanly for a while (kCleanToForget exchanges).
// Everything the rule remembers of the line (copies due, its timing, the
// mark) is forgotten when the port is closed and opened again (Forget).
//
// The hold: after a request whose copies may still be answered (it went out
// more than once), the protocol holds the answer until those copies have
// come (CopyByte counts them, skipping the echoes of the request) or the
// line has stayed quiet past the latest a copy's first byte can come
// (CopyWait, where the line's clean exchanges have shown its pace; else a
// copy's line time and a turnaround). The instrument received every copy before the answer taken
// ended, and answers in order: a copy's answer begins within its turnaround
// behind that answer, or as late as the clean exchanges answer after the
// copy left, whichever is later. Once a copy's bytes have begun, the hold
// goes on until it is whole (a pause of a copy's line time and a turnaround
// ends it). A copy later than that lands on the next request and is known
// there by its bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

class TAnswerRule {
 public:
  using TBytes = std::vector<uint8_t>;

  enum class TVerdict : uint8_t {
    kAnswer,
    kCopy,
    kAskAgain,
    kCandidate,
    kDuplicate,
    kForeign,
    kBehind,
  };

  // The instrument's time between a request and its answer, in the clock's
  // units: the allowance for a copy that came a little earlier than the
  // answer before it.
  void SetTurnaround(int64_t turnaround) { turnaround_ = turnaround; }

  // A new request (its whole frame).
  void Begin(const uint8_t* request, size_t length);
  // A copy of the current request left at `now`.
  void Sent(int64_t now);
  // The current request hands its data out once (a meter's FIFO): asked
  // again, the same request answers new bytes, so a frame of the last
  // answer's bytes is judged as on another request (a copy, a duplicate or
  // a candidate), never taken as its same answer.
  void HandsOutOnce() { current_.handsOutOnce = true; }
  // The current request's answer never repeats the bytes of the answer
  // taken before it (see the verdicts above).
  void AnswerDiffers() { current_.differs = true; }
  // Bytes of erased or zeroed memory (every byte one value): such answers
  // repeat whatever a transfer reads, so none says after one that its
  // answer never repeats.
  static bool Blank(const uint8_t* data, size_t length) {
    for (size_t i = 1; i < length; ++i)
      if (data[i] != data[0]) return false;
    return true;
  }
  // A frame of the current request that could not be taken (a bad sum): the
  // answer of one of its copies.
  void Damaged() { ++current_.frames; }
  // Judges a whole frame (header to sum, or the acknowledgement byte) that
  // came at `now`; `expected` is the data length the answer must have (-1:
  // any; an acknowledgement is judged by its bytes alone).
  TVerdict Judge(const uint8_t* frame, size_t length, int64_t now, int expected);
  // The verdict drops the frame as a copy of the last answer.
  static bool IsCopy(TVerdict v) { return v == TVerdict::kCopy || v == TVerdict::kAskAgain; }
  // The verdict drops the frame as the last answer's (a copy or a duplicate).
  static bool Dropped(TVerdict v) { return IsCopy(v) || v == TVerdict::kDuplicate || v == TVerdict::kBehind; }
  // The frame that came at `arrived` goes to the caller as the request's
  // answer; `candidate`: it was taken as a candidate (the last answer's
  // bytes after a quiet).
  void Take(const uint8_t* frame, size_t length, int64_t arrived, bool candidate = false);
  // A whole good frame that came where no answer was awaited shows that a
  // candidate taken lately was a duplicate: a data frame's, within
  // kBehindReach answers of a candidate taken, of other bytes than the
  // answer taken last, or of its bytes once more frames of them have come
  // than its request went out (counted here) and an answer was taken after
  // the candidate.
  bool ShowsBehind(const uint8_t* frame, size_t length);
  // The line showed it was one answer behind (ShowsBehind, or a Behind
  // verdict): the candidate is done with, the line answered twice, and
  // `frame` (when given: the last frame the line carried) is the answer
  // whose copies and duplicates may follow.
  void Behind(const uint8_t* frame = nullptr, size_t length = 0);
  // Answers taken after a candidate within which the line can still show
  // it was a duplicate: the answer of the request after it, and of the one
  // after that (its late answer taken for the next, the next's behind it).
  static constexpr int kBehindReach = 2;
  // Answers taken since the last candidate taken within that reach (0: the
  // last answer was the candidate; -1: none within reach).
  int SinceCandidate() const { return sinceCandidate_; }
  // The candidate within reach is done with, not shown a duplicate: its
  // request is asked again (before a hand-on, see TZerEdeQZ::HandOn), and
  // the answers to it are judged as any.
  void ForgetCandidate() { sinceCandidate_ = -1; }
  // How long a candidate that came at `now` waits, beyond a couple of bytes'
  // quiet, before it is taken: until the latest its request's own answer
  // came on the line's clean exchanges of that length after the request
  // left; without such exchanges, a turnaround on a line that has answered
  // twice, else nothing.
  int64_t CandidateWait(int64_t now, size_t length) const;
  // A candidate of `length` bytes that came at `now` on a request asked
  // once came sooner than any of the line's clean exchanges of its length
  // answered, by more than the instrument's unevenness they show (their
  // spread, the slack and a sixteenth of the quickest), though within the
  // allowance that keeps it from being judged a duplicate; the pace rests
  // on a few exchanges at least. An answer of the instrument's so soon is
  // unlikely, a duplicate likely: taken on quiet alone, a duplicate whose
  // request's own answer is lost would stand for that answer, and nothing
  // later shows it. So where the request can go again, it is put aside
  // (PutAside) and the request asked again once the latest its own answer
  // could come has passed.
  // So is one that came later than the latest the clean exchanges of its
  // length allow (Latest, the slack and half a turnaround; three of them
  // at least, Latest keeping an eighth beyond while few showed the pace)
  // as the request's first frame: the request's own answer did not come at
  // the instrument's pace, and the frame may as well be that answer, late,
  // as the answer before's duplicate (20 ms or more behind it) with the
  // request's own answer lost; nothing comes behind it then to show it.
  // Asked again, the answer tells (one question, only where the line went
  // wrong: a clean answer comes at its pace).
  bool InDoubt(int64_t now, size_t length) const;
  // The candidate that came at `at` is put aside, its request asked again:
  // where the answer comes of the same bytes, it was the request's own (an
  // instrument that answered sooner than it had) and counts as the first
  // copy's answer; else it was a duplicate, and the answer is the other.
  // Where the resend is answered by those bytes as far off the pace as the
  // frame put aside came, both at the same pace (AsideAtItsPace), the
  // line's pace of that length is no longer the instrument's (another on
  // the line, which nothing said: a cable moved while the port stayed
  // open): learned anew from the two. Kept, it would put aside every later
  // answer of the same bytes, a question for each.
  void PutAside(const uint8_t* frame, size_t length, int64_t at) {
    current_.dropped.push_back({TBytes(frame, frame + length), at, true, true});
  }
  // A candidate that came at `now` needs no wait for the latest answer: on
  // a request asked once with no frame of it before, on a line that has not
  // answered twice lately, it came no sooner than the latest the line's
  // clean exchanges of its length answered (less the slack). Had the
  // instrument not answered the request yet, its answer would come right
  // behind this frame: the protocol takes it at once where the transfer
  // can ask again from the request, else after a couple of bytes' quiet.
  bool AtOnce(int64_t now, size_t length) const;
  // The allowance around the learned times for a line's own unevenness
  // (its delivery in pieces, the system's wake-ups), in the clock's units.
  void SetSlack(int64_t slack) { slack_ = slack; }
  // A candidate was followed by another frame: it was the answer to one of
  // the request's copies or a duplicate of the last answer, and counts as
  // one of the request's frames (a request sent once has no copy due
  // either way). On a request sent once, the instrument answers twice.
  void Superseded();
  // `frame` is a verdict of another byte than the one a write took last as
  // a candidate: that write's own verdict, late, when another verdict
  // follows it closely (the write's own behind it).
  bool OtherVerdictAfterCandidate(const uint8_t* frame, size_t length) const {
    return length == 1 && ackCandidate_ && last_.answer.size() == 1 && frame[0] != last_.answer[0] &&
           IsVerdict(frame[0]);
  }
  // The answer taken last is a write's verdict taken as a candidate (the
  // verdict before's byte again): that write's own verdict, a verdict of
  // another byte, may still come right behind it (see TZerEdeQZ::HandOn,
  // OtherVerdictAfterCandidate).
  bool VerdictTakenAsCandidate() const { return ackCandidate_ && last_.answer.size() == 1; }
  // A frame of `length` bytes that comes at `now` comes well past the
  // latest the line's clean exchanges of that length were answered after
  // the current request's last copy left (their spread, a turnaround and
  // the slack beyond): its time shows nothing of whose answer it is. Only
  // for an instrument that takes a turnaround of its own to answer (one
  // that answers at once has the system's wake-ups for its pace); false
  // while none was learned.
  bool PastItsTurn(int64_t now, size_t length) const;
  // A data frame of the candidate's length and of other bytes, on the
  // request right after the one a candidate was taken on (the candidate
  // the last answer), past its turn (PastItsTurn) at `at`: the candidate's
  // request's own answer, late (the candidate its duplicate, this
  // request's own answer lost), or this request's own, late. Its time shows
  // nothing of which, and nothing later does where this request's answer
  // was lost: the transfer asks again from the candidate's request.
  bool LateAfterCandidate(const uint8_t* frame, size_t length, int64_t at) const;
  // The instruments' verdicts on a write: 0xFF taken, 0x00 refused (any
  // other byte is line noise, which shows nothing of whose verdict is whose).
  static bool IsVerdict(uint8_t b) { return b == 0xFF || b == 0x00; }
  // A byte that is no verdict (line noise, or a byte in front of a late
  // frame of another request) at `at`, before the write's own verdict could
  // come by the line's clean exchanges: nothing of the write's answer, so
  // no cause to send it again (its own verdict still comes).
  bool NoiseBeforeItsTurn(uint8_t b, int64_t at) const { return !IsVerdict(b) && VerdictBeforeItsTurn(at); }
  // How long ago the current request's last copy left (0: none left).
  int64_t SinceSent(int64_t now) const { return current_.sent.empty() ? 0 : now - current_.sent.back(); }
  // The line has answered a question twice lately.
  bool AnsweredTwice() const { return twiceLeft_ > 0; }
  // Clean exchanges after which a line that answered twice is trusted again.
  static constexpr int kCleanToForget = 32;
  // Copies of the request answered last that may still be answered.
  int Due() const { return last_.due; }
  // How long after `now` the first byte of a copy still due can come at the
  // latest: the instrument's turnaround behind the answer taken last (by
  // the line's clean exchanges of its length, less `requestTime` and
  // `answerTime`, the line times of the request and of the answer; the
  // turnaround set at least), or the latest the clean exchanges answered
  // after the last copy left, whichever is later; and the line's slack.
  // -1 where the line has shown no pace for an answer of its length.
  int64_t CopyWait(int64_t now, int64_t requestTime, int64_t answerTime) const;
  // The length of the last answer (and of each copy of it still due).
  size_t AnswerSize() const { return last_.answer.size(); }
  // The answer taken last and the request it was taken on.
  const TBytes& LastAnswer() const { return last_.answer; }
  const TBytes& LastRequest() const { return last_.request; }
  // A byte that can only be a copy's (one that came after the answer was
  // taken, or before the next request's echo): true once every copy still
  // due has come whole.
  bool CopyByte(uint8_t b);
  // Forgets what is due (a line given up: a port closed and opened anew).
  void Forget();
  // Forgets the line's pace alone: the next request goes to another
  // instrument on the same line (another address), whose turnaround is
  // its own; what is due of the last answer stays.
  void ForgetPace();
  // The transfer goes back to the request the candidate within reach was
  // taken on and asks again from there (TZerEdeQZ::Retake): the answers
  // taken after the candidate are kept for their requests, asked again
  // next. Each is consumed when its request begins again (see the
  // verdicts: the last answer's bytes on such a request whose answer was
  // other bytes), and all are forgotten once a few more requests have begun
  // without meeting them. What they taught of the line's pace goes.
  // The instrument may still owe answers of the requests asked before
  // going back (it answers every copy it received, in order, each after its
  // own turnaround): they come ahead of the answer of the request asked
  // next. On that request a frame sooner than its own answer can come is
  // dropped as one of them (Duplicate), and any other is taken only as a
  // candidate, once the line has stayed quiet until the latest its own can
  // come: a frame behind it shows it was an owed one, and the frames so
  // superseded of other bytes than its answer are none of its copies'.
  void WentBack();
  // A write's verdict judged a duplicate by the line's pace (sooner than
  // the verdicts before it came) was held to the write's time-out with
  // nothing behind it and is taken at `arrived`. One such may be a
  // duplicate whose write's own verdict is later still (it then shows
  // behind it: Behind). The second in a row, none shown behind, tells that
  // the pace came from slower verdicts than the instrument gives (one slow
  // moment of the instrument, or of a busy system before it): that pace
  // goes and this verdict's time stands for it. Kept, it would hold every
  // later verdict of the same byte (never learned anew) to its write's
  // time-out as well.
  void HeldVerdictTaken(int64_t arrived);

 private:
  struct TAnswered {
    TBytes request;
    TBytes answer;  // empty: nothing answered yet
    int due = 0;
    int64_t at = 0;   // when the answer came
    int64_t gap = 0;  // the shortest time between two of its copies (0: sent once)
    // When its copies left, and its frames seen (its answer among them): a
    // request asked again continues from them.
    std::vector<int64_t> sent;
    int frames = 0;
    // Whole frames of its bytes where no answer was awaited since.
    int seenAgain = 0;
  };
  struct TDropped {
    TBytes frame;
    int64_t at = 0;
    // Dropped on a request whose answer never repeats the answer before.
    bool claimed = false;
    // Put aside as off the line's pace (PutAside).
    bool aside = false;
  };
  struct TRunning {
    TBytes request;
    std::vector<int64_t> sent;
    int frames = 0;
    bool answered = false;
    bool differs = false;
    std::vector<TDropped> dropped;
    bool handsOutOnce = false;
    // Frames of the last answer's bytes dropped on the first copy by the
    // line's pace, and when the last came; what the line's answered-twice
    // mark was before the first (see OwnAtItsPace).
    int paceDropped = 0;
    int64_t paceDroppedAt = 0;
    int twiceBefore = 0;
    // The answer taken for this request before the transfer went back
    // (empty: none, see WentBack).
    TBytes before;
    // Asked first after the transfer went back: answers of the requests
    // asked before may still come ahead of its own (see WentBack).
    bool owed = false;
    // The frame judged a candidate last, and those a frame behind them
    // superseded while answers may be owed.
    TBytes held;
    std::vector<TBytes> superseded;
  };
  // The last few answers taken, with their requests; `candidate`: taken
  // as a candidate.
  struct TTaken {
    TBytes request;
    TBytes answer;
    bool candidate = false;
    // What it taught of the line's pace (-1: nothing).
    int64_t learned = -1;
  };
  std::vector<TTaken> lately_;
  // Answers taken after a candidate, kept as the transfer went back (see
  // WentBack), and the requests that may still begin before they go.
  std::vector<TTaken> takenBefore_;
  int takenBeforeLeft_ = 0;
  // The transfer went back: the next request begun is asked with answers
  // still owed ahead of it.
  bool owedAfterGoingBack_ = false;
  // The current request was answered by other bytes than `frame` before
  // the transfer went back.
  bool AnsweredOtherwiseBefore(const uint8_t* frame, size_t length) const {
    return !current_.before.empty() &&
           !(current_.before.size() == length && std::equal(current_.before.begin(), current_.before.end(), frame));
  }
  // The current request is another question than the one answered last
  // (another request, or one that hands its data out once).
  bool AnotherQuestion() const { return last_.request != current_.request || current_.handsOutOnce; }

  // A frame of the last answer's bytes that came at `at` came before a copy
  // of it could have, had the instrument answered it as late as it did.
  bool Early(int64_t at) const;
  // A frame of `length` bytes that came at `at` came before the current
  // request's own answer could have, by the line's clean exchanges.
  bool BeforeItsTurn(int64_t at, size_t length) const;
  // An answer of `length` bytes that came `took` after its request left came
  // sooner than the line's clean exchanges allow.
  bool SoonerThanItsPace(size_t length, int64_t took) const;
  // The same for a write's verdict, on a line whose verdicts take a
  // turnaround at least.
  bool VerdictBeforeItsTurn(int64_t at) const;
  // A frame of the last answer's bytes the line's pace dropped on a
  // request's first copy was its own answer after all: nothing else came up
  // to the time-out, and the resend was answered by the same bytes (at
  // `arrived`) as soon after it left, or itself sooner than the pace allows.
  // A duplicate would have had the request's own answer behind it (a first
  // copy's answer lost behind a duplicate leaves no copy due either).
  bool OwnAtItsPace(const uint8_t* frame, size_t length, int64_t arrived) const;
  // A request's answer `took` after its copy left is off the line's pace
  // of its length (sooner or later than it allows, see InDoubt).
  bool OffPace(size_t length, int64_t took) const;
  // The resend's answer (at `arrived`, the bytes of a frame put aside on
  // the first copy) came as far off the pace as that frame, at the same
  // pace: the time from the first copy to the frame put aside (-1: none).
  int64_t AsideAtItsPace(const uint8_t* frame, size_t length, int64_t arrived) const;
  // Whether two times from a request's copy to its answer are the same pace,
  // within the instrument's own unevenness.
  bool SamePace(int64_t a, int64_t b) const;
  void MarkTwice() { twiceLeft_ = kCleanToForget; }
  // How long after a request left its answer of a length came on the
  // line's clean exchanges: the last few of each length the line answered.
  struct TTiming {
    size_t length = 0;
    int64_t taken[8] = {};
    int count = 0;
    int next = 0;
    int64_t Least() const;
    int64_t Most() const;
    // The latest an answer of its length may come after its request left:
    // an instrument whose turnaround varies may answer later than it has so
    // far, so its spread again, and while few answers have shown it, an
    // eighth of its time.
    int64_t Latest() const;
  };
  std::vector<TTiming> timing_;
  const TTiming* TimingOf(size_t length) const;
  // The pace by which a data frame of `length` bytes comes too soon: its
  // own length's, or while no clean exchange of that length has shown one,
  // the nearest shorter data answer's.
  const TTiming* PaceOf(size_t length) const;
  void Learn(size_t length, int64_t took);
  // What the line learned of a length is not this instrument's pace (an
  // exchange it answered once at a slow moment of its own): learned anew.
  void Relearn(size_t length);
  // One exchange the line learned a length's pace from was no clean one
  // after all: its time goes from what the line learned.
  void Unlearn(size_t length, int64_t took);
  int64_t slack_ = 0;

  TAnswered last_;
  TRunning current_;
  int64_t turnaround_ = 0;
  // Answers taken since the last candidate taken (-1: none within reach).
  int sinceCandidate_ = -1;
  TBytes candidateAnswer_;  // the candidate taken last
  // The answer taken last was a write's verdict taken as a candidate (the
  // verdict before's byte again): a verdict of another byte before the
  // next write's own could come is that write's own, late (Behind).
  bool ackCandidate_ = false;
  // A question was answered twice on this line (a frame behind a candidate
  // on a request sent once, bytes behind an answer with no copy due, a
  // duplicate): the clean exchanges still to go before it is forgotten.
  int twiceLeft_ = 0;
  // Verdicts held by the line's pace and taken at their writes' time-outs,
  // in a row (see HeldVerdictTaken); `heldTake_`: the verdict now taken is
  // one of them.
  int heldVerdictsTaken_ = 0;
  bool heldTake_ = false;
  // Where the held bytes stand in a copy of the answer and in an echo of
  // the request.
  size_t copyAt_ = 0;
  size_t echoAt_ = 0;
};
