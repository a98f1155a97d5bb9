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
//   frame dropped may have been that answer: once the answer has come (after
//   the time-out and one question more), a dropped frame of its bytes that
//   came before the copy could have, had the instrument answered it as late
//   as it answered the request before, is counted as the request's own.
//   So such a copy costs one time-out and one question, and the answer is
//   not itself kept as due, which would make the next equal answer a copy
//   again (a time-out for every chunk of an erased stretch);
// - a frame of the last answer's bytes with none of its copies due
//   (Candidate) is that answer's duplicate (an instrument that answers
//   twice) or the request's own answer of the same bytes: it is taken once
//   the line has stayed quiet for a turnaround, and dropped for whatever
//   frame follows it within that time (counted as one of the request's
//   frames: an answer to one of its copies, if not a duplicate);
// - a frame of another length than the request expects is another's
//   (Foreign);
// - anything else is the request's answer (Answer). The same request asked
//   again (the same frame, unanswered or with copies due) continues the
//   earlier one: any of the copies' answers is as good as the other.
//
// The hold: after a request whose copies may still be answered (it went out
// more than once), the protocol holds the answer until those copies have
// come (CopyByte counts them, skipping the echoes of the request) or the
// line has been quiet for the line time of the longest answer and a
// turnaround. A copy later than that lands on the next request and is known
// there by its bytes.
#include <cstddef>
#include <cstdint>
#include <vector>

class TAnswerRule {
 public:
  using TBytes = std::vector<uint8_t>;

  enum class TVerdict : uint8_t {
    kAnswer,
    kCopy,
    kCandidate,
    kForeign,
  };

  // The instrument's time between a request and its answer, in the clock's
  // units: the allowance for a copy that came a little earlier than the
  // answer before it.
  void SetTurnaround(int64_t turnaround) { turnaround_ = turnaround; }

  // A new request (its whole frame).
  void Begin(const uint8_t* request, size_t length);
  // A copy of the current request left at `now`.
  void Sent(int64_t now);
  // A frame of the current request that could not be taken (a bad sum): the
  // answer of one of its copies.
  void Damaged() { ++current_.frames; }
  // Judges a whole frame (header to sum, or the acknowledgement byte) that
  // came at `now`; `expected` is the data length the answer must have (-1:
  // any; an acknowledgement is judged by its bytes alone).
  TVerdict Judge(const uint8_t* frame, size_t length, int64_t now, int expected);
  // The frame that came at `arrived` goes to the caller as the request's
  // answer.
  void Take(const uint8_t* frame, size_t length, int64_t arrived);
  // A candidate was followed by another frame: it was the answer to one of
  // the request's copies or a duplicate of the last answer, and counts as
  // one of the request's frames (a request sent once has no copy due
  // either way).
  void Superseded() { ++current_.frames; }
  // Copies of the request answered last that may still be answered.
  int Due() const { return last_.due; }
  // A byte that can only be a copy's (one that came after the answer was
  // taken, or before the next request's echo): true once every copy still
  // due has come whole.
  bool CopyByte(uint8_t b);
  // Forgets what is due (a line given up: a port closed and opened anew).
  void Forget();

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
  };
  struct TDropped {
    TBytes frame;
    int64_t at = 0;
  };
  struct TRunning {
    TBytes request;
    std::vector<int64_t> sent;
    int frames = 0;
    bool answered = false;
    std::vector<TDropped> dropped;
  };

  // The dropped frame may have been the request's own answer `answer`: it
  // is its bytes and came before a copy of the last answer could have.
  bool OwnAnswer(const TDropped& d, const TBytes& answer) const;

  TAnswered last_;
  TRunning current_;
  int64_t turnaround_ = 0;
  // Where the held bytes stand in a copy of the answer and in an echo of
  // the request.
  size_t copyAt_ = 0;
  size_t echoAt_ = 0;
};
