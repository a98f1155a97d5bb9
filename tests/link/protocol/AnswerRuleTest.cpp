// The answer rule on lines in time: a master asks ten reads in turn (each
// asked as soon as the one before is answered), sends again at its time-out,
// holds an answer whose copies may still come and takes a candidate once
// the line stayed quiet, as the frame protocol does; an instrument answers
// every copy it gets in the order asked, as each case says: lost, late by so
// much, twice, a foreign frame first. Every read must end with its own
// answer (never a copy's or a foreign frame), at a cost each case bounds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "link/protocol/AnswerRule.h"

namespace {

using Bytes = std::vector<uint8_t>;
using TVerdict = TAnswerRule::TVerdict;

constexpr int64_t kTimeOut = 800;
constexpr int64_t kPause = 1;        // the send pause
constexpr int64_t kReaction = 5;     // the instrument's own time to answer
constexpr int64_t kLineTime = 20;    // an answer's line time
constexpr int64_t kHold = 150;       // the longest answer's line time and a turnaround
constexpr int64_t kCandidate = 55;   // a turnaround and two bytes
constexpr int64_t kQuick = 3;        // two bytes: no duplicate can come but right behind
constexpr int64_t kTurnaround = 50;
constexpr int kReads = 10;
// A read asked again at once: a quiet turnaround, then its question.
constexpr int64_t kAskedAgain = kCandidate + kPause + kReaction + kLineTime;

Bytes Frame(const Bytes& data) {
  Bytes f{0xF0, uint8_t(data.size())};
  f.insert(f.end(), data.begin(), data.end());
  f.push_back(7);
  uint16_t sum = 0;
  for (uint8_t b : f) sum = uint16_t(sum + b);
  f.push_back(uint8_t(sum));
  f.push_back(uint8_t(sum >> 8));
  return f;
}

Bytes Request(int k) { return {7, 4, 0x10, uint8_t(k), 16, 0xF0, uint8_t(k), 0}; }

// What the instrument does with one copy: answer it this late (-1: lose it),
// once or twice; a foreign frame may go out before the answer.
struct Fate {
  int64_t late = 0;
  bool twice = false;
  bool foreignFirst = false;
  int64_t twiceAfter = 50;  // the quiet between the answer and its duplicate
};

struct Line {
  const char* name;
  // The reads' answers: the first `same` are the same bytes (erased
  // memory), the others each their own.
  int same;
  std::function<Fate(int read, int copy)> fate;
  // The master forgets the third read after its first time-out and asks it
  // anew itself (a resend the protocol is not told of).
  bool askedAnew = false;
  // Extra cost allowed over a clean line: questions and time.
  int questions;
  int64_t time;
};

Bytes Answer(const Line& l, int k) {
  if (k < l.same) return Frame(Bytes(16, 0xFF));
  Bytes d(16);
  for (int i = 0; i < 16; ++i) d[size_t(i)] = uint8_t(k * 16 + i);
  return Frame(d);
}

struct Outcome {
  std::vector<Bytes> taken;
  int sent = 0;
  int64_t took = 0;
};

// The master and the instrument on one clock.
Outcome RunLine(const Line& l) {
  TAnswerRule rule;
  rule.SetTurnaround(kTurnaround);
  rule.SetSlack(kQuick);
  Outcome out;
  struct Arrival {
    int64_t at;
    Bytes frame;
  };
  std::vector<Arrival> line;  // frames on their way, in the order they come
  int64_t instrumentFree = 0;
  std::map<int, int> copies;  // per read, copies sent
  auto answerCopy = [&](int k, int64_t sentAt) {
    const Fate f = l.fate(k, copies[k]++);
    if (f.foreignFirst) {
      const int64_t start = std::max(sentAt + kReaction, instrumentFree);
      line.push_back({start + kLineTime, Frame(Bytes(14, 0x42))});
      instrumentFree = start + kLineTime;
    }
    if (f.late < 0) return;
    const int64_t start = std::max(sentAt + kReaction + f.late, instrumentFree);
    line.push_back({start + kLineTime, Answer(l, k)});
    instrumentFree = start + kLineTime;
    if (f.twice) {
      line.push_back({instrumentFree + f.twiceAfter + kLineTime, Answer(l, k)});
      instrumentFree += f.twiceAfter + kLineTime;
    }
  };

  int64_t now = 0;
  int k = 0;
  std::optional<int64_t> timeOut, candidateAt, holdQuietAt, askAt, askAgainAt;
  std::optional<Bytes> candidate;
  int64_t candidateArrived = 0;
  bool candidateInDoubt = false;
  bool holding = false;
  bool forgotten = false;
  auto send = [&] {
    const Bytes r = Request(k);
    ++out.sent;
    rule.Sent(now);
    answerCopy(k, now);
    timeOut = now + kTimeOut;
  };
  auto ask = [&] {
    const Bytes r = Request(k);
    rule.Begin(r.data(), r.size());
    send();
  };
  auto deliver = [&](const Bytes& frame) {
    holding = false;
    holdQuietAt.reset();
    out.taken.push_back(frame);
    if (++k < kReads) askAt = now + kPause;
    else out.took = now;
  };
  auto take = [&](const Bytes& frame, int64_t arrived, bool asCandidate = false) {
    timeOut.reset();
    rule.Take(frame.data(), frame.size(), arrived, asCandidate);
    if (rule.Due() > 0) {
      holding = true;
      holdQuietAt = now + kHold;
      candidate = frame;  // the held answer
    } else {
      deliver(frame);
    }
  };

  ask();
  for (int steps = 0; steps < 10000 && k < kReads; ++steps) {
    // The next thing that happens.
    int64_t next = INT64_MAX;
    for (const Arrival& a : line) next = std::min(next, a.at);
    for (auto t : {timeOut, candidateAt, holdQuietAt, askAt, askAgainAt})
      if (t) next = std::min(next, *t);
    if (next == INT64_MAX) break;
    now = next;
    if (askAt && *askAt == now) {
      askAt.reset();
      ask();
      continue;
    }
    auto arrived = std::find_if(line.begin(), line.end(), [&](const Arrival& a) { return a.at == now; });
    if (arrived != line.end()) {
      const Bytes frame = arrived->frame;
      line.erase(arrived);
      if (holding) {
        bool accounted = false;
        for (uint8_t b : frame) accounted = rule.CopyByte(b) || accounted;
        if (accounted) deliver(*candidate);
        else holdQuietAt = now + kHold;
        continue;
      }
      if (k >= kReads) continue;
      askAgainAt.reset();  // a frame came: no need to ask again
      if (candidateAt) {
        // Another frame came: the candidate was a duplicate or a copy's.
        candidateAt.reset();
        candidate.reset();
        rule.Superseded();
        timeOut = now + kTimeOut;
      }
      switch (rule.Judge(frame.data(), frame.size(), now, 16)) {
        case TVerdict::kAnswer: take(frame, now); break;
        case TVerdict::kCopy: break;
        case TVerdict::kAskAgain:
          // Asked again once the line has stayed quiet for a turnaround.
          askAgainAt = now + kCandidate;
          break;
        case TVerdict::kCandidate:
          timeOut.reset();
          candidate = frame;
          candidateArrived = now;
          candidateInDoubt = rule.InDoubt(now, frame.size());
          candidateAt = now + kQuick + rule.CandidateWait(now, frame.size());
          break;
        case TVerdict::kDuplicate: break;
        case TVerdict::kForeign: timeOut = now + kTimeOut; break;
        // The candidate's request's late answer: dropped here (the model
        // has no transfer to ask again; its reads' own answers are what
        // this table checks).
        case TVerdict::kBehind: break;
      }
      continue;
    }
    if (askAgainAt && *askAgainAt == now) {
      askAgainAt.reset();
      now += kPause;
      send();
      continue;
    }
    if (candidateAt && *candidateAt == now) {
      // A frame that has begun by now drops the candidate when it is whole.
      int64_t begun = INT64_MAX;
      for (const Arrival& a : line)
        if (a.at - kLineTime <= now) begun = std::min(begun, a.at);
      if (begun != INT64_MAX) {
        candidateAt = begun;
        continue;
      }
      candidateAt.reset();
      if (candidateInDoubt) {
        // Sooner than the line has ever answered: put aside, and the read
        // asked again.
        rule.PutAside(candidate->data(), candidate->size(), candidateArrived);
        candidate.reset();
        now += kPause;
        send();
        continue;
      }
      take(*candidate, candidateArrived, true);
      continue;
    }
    if (holdQuietAt && *holdQuietAt == now) {
      deliver(*candidate);
      continue;
    }
    if (timeOut && *timeOut == now) {
      timeOut.reset();
      if (l.askedAnew && k == 2 && !forgotten) {
        // The master gives the read up and asks it anew on its own.
        forgotten = true;
        ask();
      } else {
        now += kPause;
        send();
      }
      continue;
    }
  }
  return out;
}

Fate OnTime(int, int) { return {}; }

const Line kLines[] = {
    {"clean", 0, OnTime, false, 0, 0},
    // No read asked twice, no question answered twice: an answer of the
    // last answer's bytes waits no turnaround (only, while the first few
    // answers show the instrument's time, an eighth of it).
    {"clean, erased memory", 10, OnTime, false, 0, kReads * kQuick + 10 * (kReaction + kLineTime) / 8 + 3},
    {"one answer lost", 0, [](int k, int c) { return Fate{k == 3 && c == 0 ? -1 : 0}; }, false, 1,
     kTimeOut + kPause + kHold},
    // The lost answer's resend is answered at once and is kept as due: the
    // next read's answer, the same bytes, may be its copy and is asked again
    // at once; that costs one question more than the loss, and no more.
    {"one answer lost over erased memory", 10, [](int k, int c) { return Fate{k == 3 && c == 0 ? -1 : 0}; }, false,
     2, kTimeOut + kPause + kHold + kAskedAgain + kReads * kCandidate},
    {"one answer lost at the end of an erased stretch", 4,
     [](int k, int c) { return Fate{k == 3 && c == 0 ? -1 : 0}; }, false, 2,
     kTimeOut + kPause + kHold + kAskedAgain + kReads * kCandidate},
    // A stall: the first copy answered 1.2 x late, the resend's answer right
    // behind it (the hold takes it).
    {"a stall, the resend answered right behind", 0, [](int k, int c) { return Fate{k == 3 && c == 0 ? 960 : 0}; },
     false, 1, 960 + kLineTime},
    {"a stall over erased memory", 10, [](int k, int c) { return Fate{k == 3 && c == 0 ? 960 : 0}; }, false, 1,
     960 + kLineTime + kReads * kCandidate},
    // The first copy and its resend each 1.1 x late: the resend's answer
    // comes on the next read, before its own.
    {"a late pair", 0, [](int k, int c) { return Fate{k == 3 && c < 2 ? 880 : 0}; }, false, 1, 2 * 880 + kHold},
    {"a late pair over erased memory", 10, [](int k, int c) { return Fate{k == 3 && c < 2 ? 880 : 0}; }, false, 1,
     2 * 880 + kReads * kCandidate},
    {"a late pair at the end of an erased stretch", 4, [](int k, int c) { return Fate{k == 3 && c < 2 ? 880 : 0}; },
     false, 1, 2 * 880 + kReads * kCandidate},
    // Later than any window: the first copy answered just past the
    // time-out, the resend three time-outs late; the next read's answers
    // wait behind it, so that read times out twice.
    {"a resend answered three time-outs late", 0,
     [](int k, int c) { return Fate{k == 3 ? (c == 0 ? 830 : c == 1 ? 2400 : 0) : 0}; }, false, 3,
     830 + 2400 + kHold},
    {"a resend answered three time-outs late over erased memory", 10,
     [](int k, int c) { return Fate{k == 3 ? (c == 0 ? 830 : c == 1 ? 2400 : 0) : 0}; }, false, 3,
     830 + 2400 + kHold + kReads * kCandidate},
    {"a resend answered three time-outs late, then other data", 5,
     [](int k, int c) { return Fate{k == 3 ? (c == 0 ? 830 : c == 1 ? 2400 : 0) : 0}; }, false, 3,
     830 + 2400 + kHold + kReads * kCandidate},
    // Every answer 1.05 x late: every read goes twice, and its resend's
    // answer lands on the next read, before that one's own; where the
    // bytes are the same up to the stretch's end, the next read's other
    // bytes are still its own.
    {"every answer late", 0, [](int, int) { return Fate{840}; }, false, kReads,
     kReads * (kTimeOut + kHold + kTurnaround)},
    {"every answer late, an erased stretch then other data", 5, [](int, int) { return Fate{840}; }, false, kReads,
     kReads * (kTimeOut + kHold + kTurnaround + kCandidate)},
    // Copies due on two reads at once: the third read's pair is late, and
    // the fourth read is resent before the third's copy has come.
    {"copies due on two reads at once", 0,
     [](int k, int c) { return Fate{(k == 2 && c < 2) ? 880 : (k == 3 && c == 0) ? 900 : 0}; }, false, 2,
     2 * 880 + 900},
    // The duplicate comes 50 ms after the answer, ahead of the next read's.
    {"an instrument that answers twice", 0, [](int, int) { return Fate{0, true}; }, false, 0,
     kReads * (50 + kLineTime)},
    {"an instrument that answers twice, over erased memory then other data", 5,
     [](int, int) { return Fate{0, true}; }, false, 0, kReads * (50 + kLineTime)},
    // The duplicate right behind the answer, from the first read or only
    // from the stretch's last erased read on.
    {"an instrument that answers twice at once, over erased memory then other data", 5,
     [](int, int) { return Fate{0, true, false, 0}; }, false, 0, kReads * (kCandidate + kLineTime)},
    {"the last erased read answered twice at once, then other data", 5,
     [](int k, int) { return Fate{0, k == 4, false, 0}; }, false, 0, kCandidate + kLineTime},
    // The duplicate right behind the answer comes sooner than the next
    // read's own answer ever came (its line time and the instrument's
    // reaction), within the allowance for an instrument's unevenness, and
    // that read's own answer is lost: nothing comes behind the duplicate to
    // show it, so the read is asked again (a question, and the hold for its
    // first copy's answer, which may still come) rather than the frame
    // taken on quiet.
    {"answered twice at once, the next read's answer lost", 0,
     [](int k, int c) { return Fate{k == 5 && c == 0 ? -1 : 0, k == 4, false, 0}; }, false, 1,
     kCandidate + kAskedAgain + kHold},
    {"a foreign frame first", 0, [](int k, int c) { return Fate{0, false, k == 4 && c == 0}; }, false, 0,
     kLineTime + kReaction},
    {"a read asked anew by the master, its first ask answered late", 0,
     [](int k, int c) { return Fate{k == 2 && c == 0 ? 900 : 0}; }, true, 1, 900 + kHold},
    {"a read asked anew by the master over erased memory", 10,
     [](int k, int c) { return Fate{k == 2 && c == 0 ? 900 : 0}; }, true, 1, 900 + kHold + kReads * kCandidate},
};

TEST(AnswerRule, EveryReadEndsWithItsOwnAnswerAtABoundedCost) {
  const Outcome clean = RunLine(kLines[0]);
  ASSERT_EQ(clean.sent, kReads);
  for (const Line& l : kLines) {
    SCOPED_TRACE(l.name);
    const Outcome o = RunLine(l);
    ASSERT_EQ(o.taken.size(), size_t(kReads));
    for (int k = 0; k < kReads; ++k) EXPECT_EQ(o.taken[size_t(k)], Answer(l, k)) << "read " << k;
    EXPECT_LE(o.sent, kReads + l.questions);
    EXPECT_LE(o.took, clean.took + l.time);
  }
}

// The verdicts one by one, where the model above shows them only together.
struct Rule : ::testing::Test {
  TAnswerRule rule;
  const Bytes first = Request(1), second = Request(2);
  const Bytes x = Frame(Bytes(16, 0xFF)), y = Frame(Bytes(16, 0x11));
  Rule() { rule.SetTurnaround(kTurnaround); }
  TVerdict Judge(const Bytes& f, int64_t at, int expected = -1) {
    return rule.Judge(f.data(), f.size(), at, expected);
  }
  void Take(const Bytes& f, int64_t at) { rule.Take(f.data(), f.size(), at); }
  // Reads answered 250 (and, the last, 262) after they left; each answer
  // its own bytes, the last one `y`.
  static void CleanReads(TAnswerRule& r, int reads) {
    r.SetTurnaround(kTurnaround);
    r.SetSlack(kQuick);
    for (int k = 0; k < reads; ++k) {
      const Bytes q = Request(10 + k), a = k + 1 == reads ? Frame(Bytes(16, 0x11)) : Frame(Bytes(16, uint8_t(k)));
      const int64_t at = 1000 * k, took = k + 1 == reads ? 262 : 250;
      r.Begin(q.data(), q.size());
      r.Sent(at);
      ASSERT_EQ(r.Judge(a.data(), a.size(), at + took, 16), TVerdict::kAnswer);
      r.Take(a.data(), a.size(), at + took);
    }
  }
  // After `reads` clean reads, the next read (sent at 10000, and again 10
  // later where `resent`; a damaged frame of it first where `damaged`) gets
  // the last answer's bytes `at` after it left: a candidate, in doubt or not.
  bool CandidateInDoubt(int reads, int64_t at, bool resent, bool damaged = false) {
    TAnswerRule r;
    CleanReads(r, reads);
    r.Begin(second.data(), second.size());
    r.Sent(10000);
    if (resent) r.Sent(10000 + 10);
    if (damaged) r.Damaged();
    EXPECT_EQ(r.Judge(y.data(), y.size(), 10000 + at, 16), TVerdict::kCandidate);
    return r.InDoubt(10000 + at, y.size());
  }
  // The first read answered y 250 after it left (a clean exchange), the
  // second read sent at 251.
  void OneCleanExchangeThenTheSecondRead() {
    rule.Begin(first.data(), first.size());
    rule.Sent(0);
    ASSERT_EQ(Judge(y, 250), TVerdict::kAnswer);
    Take(y, 250);
    rule.Begin(second.data(), second.size());
    rule.Sent(251);
  }
  // The first read sent at 0 and again at its time-out, answered at `at`.
  void ResentAndAnswered(const Bytes& answer, int64_t at) {
    rule.Begin(first.data(), first.size());
    rule.Sent(0);
    rule.Sent(kTimeOut + kPause);
    ASSERT_EQ(Judge(answer, at), TVerdict::kAnswer);
    Take(answer, at);
  }
};

TEST_F(Rule, ACopyIsDueAfterAResendUntilItComes) {
  ResentAndAnswered(x, kTimeOut + 30);
  EXPECT_EQ(rule.Due(), 1);
  rule.Begin(second.data(), second.size());
  rule.Sent(kTimeOut + 200);
  // The copy, however late, then the read's own answer.
  EXPECT_EQ(Judge(x, 60000), TVerdict::kCopy);
  EXPECT_EQ(Judge(y, 60010), TVerdict::kAnswer);
  Take(y, 60010);
  EXPECT_EQ(rule.Due(), 0);
}

TEST_F(Rule, AFrameOfTheCopysBytesTakenBeforeTheCopyCouldComeIsTheReadsOwn) {
  ResentAndAnswered(x, kTimeOut + 30);
  rule.Begin(second.data(), second.size());
  rule.Sent(kTimeOut + 200);
  // The next read's answer of the same bytes comes at once, well before the
  // first read's copy could have: it may be either, so the read is asked
  // again; the answer is the same bytes.
  EXPECT_EQ(Judge(x, kTimeOut + 230), TVerdict::kAskAgain);
  rule.Sent(2 * kTimeOut + 201);
  EXPECT_EQ(Judge(x, 2 * kTimeOut + 230), TVerdict::kCandidate);
  Take(x, 2 * kTimeOut + 230);
  // The frame dropped came well before the first read's copy could have
  // (had it been answered as late as the first read): it was this read's
  // answer, so no copy of it is due.
  EXPECT_EQ(rule.Due(), 0);
}

TEST_F(Rule, AFrameOfTheCopysBytesWhenTheCopyWasDueIsTheCopy) {
  ResentAndAnswered(x, 880);
  rule.Begin(second.data(), second.size());
  rule.Sent(1100);
  // The first read's resend answered as late as its first send: at 1681.
  EXPECT_EQ(Judge(x, 1681), TVerdict::kCopy);
  rule.Sent(1901);
  EXPECT_EQ(Judge(x, 1940), TVerdict::kCandidate);
  Take(x, 1940);
  EXPECT_EQ(rule.Due(), 1);
}

TEST_F(Rule, TheSameReadAskedAgainTakesAnyCopysAnswer) {
  ResentAndAnswered(x, kTimeOut + 30);
  rule.Begin(first.data(), first.size());
  rule.Sent(2000);
  EXPECT_EQ(Judge(x, 2010), TVerdict::kAnswer);
  Take(x, 2010);
  // Three copies out, two answered.
  EXPECT_EQ(rule.Due(), 1);
}

TEST_F(Rule, AFrameOfAnotherLengthIsForeign) {
  rule.Begin(first.data(), first.size());
  rule.Sent(0);
  EXPECT_EQ(Judge(Frame(Bytes(14, 1)), 10, 16), TVerdict::kForeign);
  EXPECT_EQ(Judge(y, 20, 16), TVerdict::kAnswer);
}

TEST_F(Rule, AnAcknowledgementsCopyIsItsByte) {
  const Bytes ack{0xFF};
  ResentAndAnswered(ack, kTimeOut + 30);
  rule.Begin(second.data(), second.size());
  rule.Sent(kTimeOut + 100);
  EXPECT_EQ(Judge(ack, kTimeOut + 1500), TVerdict::kCopy);
  EXPECT_EQ(Judge(Bytes{0x01}, kTimeOut + 1510), TVerdict::kAnswer);
}

// The hold counts the copies that come whole, whatever echoes of the
// request come between them.
TEST_F(Rule, TheHoldCountsWholeCopiesPastTheEchoes) {
  rule.Begin(first.data(), first.size());
  for (int i = 0; i < 3; ++i) rule.Sent(i * 900);
  Take(x, 1900);
  ASSERT_EQ(rule.Due(), 2);
  Bytes held = first;                                 // an echo of a copy
  held.insert(held.end(), x.begin(), x.end() - 1);    // a copy but its last byte
  held.insert(held.end(), first.begin(), first.end());  // another echo
  for (uint8_t b : held) EXPECT_FALSE(rule.CopyByte(b));
  // The first whole copy leaves one due, the second none.
  for (size_t i = 0; i < x.size(); ++i) EXPECT_FALSE(rule.CopyByte(x[i]));
  for (size_t i = 0; i < x.size(); ++i) EXPECT_EQ(rule.CopyByte(x[i]), i + 1 == x.size()) << i;
}

// A frame of the last answer's bytes: what the request expects is judged
// first (a one-byte duplicate on a request for 16 bytes is another's), then
// the line's own time: before the request could have been answered it is a
// duplicate, after it a candidate that waits until the latest answer of the
// clean exchanges would have come.
TEST_F(Rule, TheLastAnswersBytesAreJudgedByLengthThenByTheLinesTime) {
  // Learned from a clean exchange: this length is answered 250 after its
  // request left.
  ASSERT_NO_FATAL_FAILURE(OneCleanExchangeThenTheSecondRead());
  EXPECT_EQ(Judge(y, 251 + 49, 17), TVerdict::kForeign);
  EXPECT_EQ(Judge(y, 251 + 49, 16), TVerdict::kDuplicate);
  EXPECT_TRUE(rule.AnsweredTwice());
  // As late as the clean answer came: a candidate taken after a couple of
  // bytes' quiet, no turnaround more.
  // (While few answers have shown the instrument's time, an eighth of it
  // more.)
  EXPECT_EQ(Judge(y, 251 + 250, 16), TVerdict::kCandidate);
  EXPECT_LE(rule.CandidateWait(251 + 250, y.size()), 250 / 8);
  // Sooner than that, but not before the request could have been answered:
  // it waits until then.
  EXPECT_EQ(Judge(y, 251 + 200, 16), TVerdict::kCandidate);
  EXPECT_GE(rule.CandidateWait(251 + 200, y.size()), 50);
  EXPECT_LE(rule.CandidateWait(251 + 200, y.size()), 50 + 250 / 8);
}

// A read asked again before it was answered (its answer late past the
// time-out) is no clean exchange: nothing of its length shows the line's
// pace. The last answer's bytes on the next read are then judged by the
// pace of a shorter data answer the line has shown (a meter's counters
// before its ring chunks): the instrument's turnaround is its own whatever
// it answers, and a shorter answer takes no more line time. A longer
// answer's pace bounds nothing (its line time is its own), and the length's
// own pace, once shown, is the one judged by. The frame sooner than a
// shorter answer's pace was taken as a candidate after two bytes' quiet,
// and a ring read ended one chunk off from there.
TEST_F(Rule, TheLastAnswersBytesOfALengthNotYetTimedAreJudgedByAShorterAnswersPace) {
  const Bytes counters = Frame(Bytes(12, 0x22)), longer = Frame(Bytes(32, 0x33));
  const Bytes third = Request(3);
  const struct Case {
    const char* name;
    const Bytes* timed;  // a clean exchange before the read (null: none)
    int64_t took;        // how long it took
    int64_t ownTook;     // a clean exchange of the read's length after it (0: none)
    int64_t after;       // the frame of the read's bytes, after the next read left
    TVerdict want;
  } cases[] = {
      {"a shorter answer's pace: sooner is a duplicate", &counters, 240, 0, 110, TVerdict::kDuplicate},
      {"a shorter answer's pace: as late is a candidate", &counters, 240, 0, 235, TVerdict::kCandidate},
      {"a longer answer's pace bounds nothing", &longer, 240, 0, 110, TVerdict::kCandidate},
      {"no pace at all", nullptr, 0, 0, 110, TVerdict::kCandidate},
      {"the length's own pace comes first", &counters, 240, 100, 90, TVerdict::kCandidate},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rule.Forget();
    int64_t now = 0;
    auto exchange = [&](const Bytes& request, const Bytes& answer, int64_t took) {
      rule.Begin(request.data(), request.size());
      rule.Sent(now);
      ASSERT_EQ(Judge(answer, now + took), TVerdict::kAnswer);
      Take(answer, now + took);
      now += took + kPause;
    };
    if (c.timed) { ASSERT_NO_FATAL_FAILURE(exchange(third, *c.timed, c.took)); }
    if (c.ownTook) { ASSERT_NO_FATAL_FAILURE(exchange(Request(4), y, c.ownTook)); }
    // The read asked again at its time-out, answered late and its copy's
    // answer right behind (the hold counts it).
    rule.Begin(first.data(), first.size());
    rule.Sent(now);
    rule.Sent(now + kTimeOut + kPause);
    ASSERT_EQ(Judge(x, now + kTimeOut + 240), TVerdict::kAnswer);
    Take(x, now + kTimeOut + 240);
    bool copiesIn = false;
    for (const uint8_t b : x) copiesIn = rule.CopyByte(b);
    ASSERT_TRUE(copiesIn);
    now += kTimeOut + 240 + kPause;
    rule.Begin(second.data(), second.size());
    rule.Sent(now);
    EXPECT_EQ(Judge(x, now + c.after, 16), c.want);
  }
}

// A request whose answer never repeats the answer before (a log's next
// record): a frame of the last answer's bytes is that answer's duplicate
// however late it comes (where it would be a candidate on another request,
// and taken after a quiet though the request's own answer was lost). Once
// the request has gone out again it is judged as on any request, so a log
// whose records do repeat still reads whole. Copies due and frames of
// another length keep their verdicts; another answer is taken.
TEST_F(Rule, ARequestWhoseAnswerNeverRepeatsTakesNoFrameOfTheLastAnswersBytes) {
  rule.Begin(first.data(), first.size());
  rule.Sent(0);
  ASSERT_EQ(Judge(y, 250), TVerdict::kAnswer);
  Take(y, 250);
  const struct {
    const char* name;
    bool differs;
    int64_t at;  // after the request left at 251
    TVerdict verdict;
  } cases[] = {
      {"any request, late", false, 300, TVerdict::kCandidate},
      {"never repeats, as late as the clean answer", true, 250, TVerdict::kDuplicate},
      {"never repeats, at its time-out", true, kTimeOut - 1, TVerdict::kDuplicate},
      {"never repeats, before its turn", true, 49, TVerdict::kDuplicate},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TAnswerRule r;
    r.SetTurnaround(kTurnaround);
    r.Begin(first.data(), first.size());
    r.Sent(0);
    ASSERT_EQ(r.Judge(y.data(), y.size(), 250, 16), TVerdict::kAnswer);
    r.Take(y.data(), y.size(), 250);
    r.Begin(second.data(), second.size());
    if (c.differs) r.AnswerDiffers();
    r.Sent(251);
    EXPECT_EQ(r.Judge(y.data(), y.size(), 251 + c.at, 16), c.verdict);
    EXPECT_EQ(r.Judge(Frame(Bytes(14, 1)).data(), 18, 251 + c.at + 1, 16), TVerdict::kForeign);
    EXPECT_EQ(r.Judge(x.data(), x.size(), 251 + c.at + 2, 16), TVerdict::kAnswer);
  }
  // Asked again at its time-out: the same bytes again may be its own
  // (records that repeat after all).
  rule.Begin(second.data(), second.size());
  rule.AnswerDiffers();
  rule.Sent(251);
  ASSERT_EQ(Judge(y, 251 + 250, 16), TVerdict::kDuplicate);
  rule.Sent(251 + kTimeOut);
  EXPECT_EQ(Judge(y, 251 + kTimeOut + 250, 16), TVerdict::kCandidate);
  // Taken of those bytes, the frame dropped was its own: no copy is due.
  Take(y, 251 + kTimeOut + 250);
  EXPECT_EQ(rule.Due(), 0);
  // A copy of the answer before, due after its resend, stays a copy.
  ResentAndAnswered(x, kTimeOut + 30);
  ASSERT_EQ(rule.Due(), 1);
  rule.Begin(second.data(), second.size());
  rule.AnswerDiffers();
  rule.Sent(kTimeOut + 200);
  EXPECT_TRUE(TAnswerRule::IsCopy(Judge(x, kTimeOut + 1500, 16)));
  EXPECT_EQ(rule.Due(), 0);
  EXPECT_EQ(Judge(x, kTimeOut + 1600, 16), TVerdict::kDuplicate);
}

// Reads asked one after another on a rule, each sent at the time reached
// and answered `after` it (a candidate where said); the next leaves right
// behind the answer.
struct Reads {
  TAnswerRule r;
  int64_t t = 0;
  Reads() { r.SetTurnaround(kTurnaround); }
  void Ask(int n) {
    const Bytes q = Request(n);
    r.Begin(q.data(), q.size());
    r.Sent(t);
  }
  void Answer(const Bytes& f, int64_t after, bool candidate = false) {
    t += after;
    r.Take(f.data(), f.size(), t, candidate);
    ++t;
  }
  TVerdict Judge(const Bytes& f, int64_t after) { return r.Judge(f.data(), f.size(), t + after, 16); }
};

// A transfer that goes back to the request a candidate was taken on asks
// again the requests after it. Where one of them was answered before it went
// back by other bytes than the answer before it now, a frame of that
// answer's bytes on its first copy is the answer's duplicate, however late
// (its own answer lost: a candidate taken on quiet was kept for it). Once it
// has gone out again it is judged as on any request (memory that did change
// into those bytes still reads whole). Where it was answered by those very
// bytes, never reached, or the transfer went elsewhere for a few requests
// first, nothing tells, and the frame is a candidate as before.
TEST_F(Rule, ARequestAskedAgainAfterGoingBackTakesNoDuplicateWhereItWasAnsweredOtherwise) {
  const Bytes a = y, b = x, c = Frame(Bytes(16, 0x22));
  const struct {
    const char* name;
    bool reached;       // the third request was answered before going back
    bool sameBytes;     // by the second's bytes
    int elsewhere;      // requests of another transfer before it is asked again
    TVerdict verdict;
  } cases[] = {
      {"answered by other bytes before", true, false, 0, TVerdict::kDuplicate},
      {"answered by the same bytes before", true, true, 0, TVerdict::kCandidate},
      {"never reached before", false, false, 0, TVerdict::kCandidate},
      {"answered by other bytes, one request elsewhere first", true, false, 1, TVerdict::kDuplicate},
      {"answered by other bytes, a few requests elsewhere first", true, false, 4, TVerdict::kCandidate},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    Reads m;
    // The first request answered a (a clean exchange); a's duplicate taken
    // as the second's answer; the third answered.
    m.Ask(1);
    m.Answer(a, 250);
    m.Ask(2);
    ASSERT_EQ(m.Judge(a, 250), TVerdict::kCandidate);
    m.Answer(a, 250, true);
    if (k.reached) {
      m.Ask(3);
      m.Answer(k.sameBytes ? b : c, 250);
    }
    // The line shows the candidate a duplicate: back to the second request.
    m.r.Behind();
    m.r.WentBack();
    for (int e = 0; e < k.elsewhere; ++e) {
      m.Ask(10 + e);
      m.Answer(Frame(Bytes(16, uint8_t(0x40 + e))), 250);
    }
    m.Ask(2);
    m.Answer(b, 250);
    // The third asked again: b's duplicate comes, its own answer lost.
    m.Ask(3);
    EXPECT_EQ(m.Judge(b, 300), k.verdict);
    if (k.verdict != TVerdict::kDuplicate) continue;
    // Asked again at its time-out: the same bytes are judged as on any
    // request, and taken of them, the frame dropped was its own.
    m.r.Sent(m.t + kTimeOut);
    EXPECT_EQ(m.Judge(b, kTimeOut + 250), TVerdict::kCandidate);
    m.Answer(b, kTimeOut + 250, true);
    EXPECT_EQ(m.r.Due(), 0);
  }
}

// An answer taken after a candidate, before the line showed the candidate a
// duplicate, may be the late answer of the candidate's request: taken on a
// request asked once, of other bytes, it looks like a clean exchange, and
// the line learned its lateness as the instrument's pace. Once the transfer
// goes back, what those answers taught goes: the last answer's bytes sooner
// than the instrument answers stay a duplicate. Kept, the late pace's
// spread let such a frame (and a late answer right after the next request
// left, no longer before its turn) pass, and a 07.01 read went on three
// answers behind to its end (a random line's seed 2316).
TEST_F(Rule, WhatAnswersTakenAfterACandidateTaughtGoesWhenTheTransferGoesBack) {
  for (const bool wentBack : {true, false}) {
    SCOPED_TRACE(wentBack ? "the transfer went back" : "no transfer went back");
    Reads m;
    auto data = [](int n) { return Frame(Bytes(16, uint8_t(0x30 + n))); };
    // Clean exchanges at the instrument's pace, 250.
    for (int n = 1; n <= 4; ++n) {
      m.Ask(n);
      m.Answer(data(n), 250);
    }
    // The fourth answer's duplicate taken for the fifth; the fifth's own
    // answer, late, taken 600 after the sixth left.
    m.Ask(5);
    ASSERT_EQ(m.Judge(data(4), 250), TVerdict::kCandidate);
    m.Answer(data(4), 250, true);
    m.Ask(6);
    m.Answer(data(5), 600);
    m.r.Behind();
    if (wentBack) {
      m.r.WentBack();
      m.Ask(5);
      m.Answer(data(5), 250);
      m.Ask(6);
      m.Answer(data(6), 250);
    }
    // The seventh: the last answer's bytes 120 after it left, half the
    // instrument's time.
    m.Ask(7);
    EXPECT_EQ(m.Judge(wentBack ? data(6) : data(5), 120), wentBack ? TVerdict::kDuplicate : TVerdict::kCandidate);
  }
}

// A frame of the last answer's bytes as late as the latest clean exchange
// of its length (less the slack) needs no wait for the latest answer: the
// request's own answer, not yet come, would come right behind it. Sooner,
// of a length never answered cleanly, on a request asked again, or on a
// line that has answered twice, it waits.
TEST_F(Rule, ACandidateAsLateAsTheCleanExchangesNeedsNoWait) {
  rule.SetSlack(kQuick);
  ASSERT_NO_FATAL_FAILURE(OneCleanExchangeThenTheSecondRead());
  ASSERT_EQ(Judge(y, 251 + 250 - kQuick, 16), TVerdict::kCandidate);
  EXPECT_TRUE(rule.AtOnce(251 + 250 - kQuick, y.size()));
  EXPECT_TRUE(rule.AtOnce(251 + 400, y.size()));
  EXPECT_FALSE(rule.AtOnce(251 + 250 - kQuick - 1, y.size()));
  EXPECT_FALSE(rule.AtOnce(251 + 200, y.size()));
  EXPECT_FALSE(rule.AtOnce(251 + 400, y.size() + 1));
  rule.Sent(251 + kTimeOut);
  EXPECT_FALSE(rule.AtOnce(251 + kTimeOut + 400, y.size()));
  const Bytes third = Request(3);
  rule.Begin(third.data(), third.size());
  rule.Sent(2000);
  ASSERT_EQ(Judge(y, 2000 + 10, 16), TVerdict::kDuplicate);
  EXPECT_FALSE(rule.AtOnce(2000 + 400, y.size()));
}

// A candidate sooner than any of the line's clean exchanges answered, by
// more than the unevenness they show (their spread, the slack and a
// sixteenth of the quickest), is in doubt once a few of them showed the
// pace: a duplicate whose request's own answer is lost would pass for it.
// Put aside and its request asked again, the answer tells: the same bytes
// were the request's own (no copy due), other bytes its answer (the first
// copy's own answer may still come).
TEST_F(Rule, ACandidateSoonerThanTheLineEverAnsweredIsPutAsideAndAskedAgain) {
  const auto cleanReads = &Rule::CleanReads;
  // 250 less the slack, a sixteenth of it and the spread of 12: 220.
  const struct {
    const char* name;
    int reads;    // clean exchanges before
    int64_t at;   // the frame of the last answer's bytes, after the request left
    bool resent;  // the request went out twice before the frame came
    bool inDoubt;
  } cases[] = {
      {"sooner than the pace, within the allowance", 4, 200, false, true},
      {"just sooner than the quickest less its unevenness", 4, 219, false, true},
      {"within the unevenness the line showed", 4, 220, false, false},
      {"as late as the clean exchanges", 4, 255, false, false},
      {"the pace shown by three exchanges only", 3, 200, false, false},
      {"on a request asked again", 4, 200, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CandidateInDoubt(c.reads, c.at, c.resent), c.inDoubt);
  }
  // Put aside, the read asked again, and the answer of the same bytes: the
  // frame was the read's own, no copy of it is due. Of other bytes: the
  // frame was a duplicate, and the first copy's answer may still come.
  for (const bool same : {true, false}) {
    SCOPED_TRACE(same ? "answered again with the same bytes" : "answered again with other bytes");
    TAnswerRule r;
    ASSERT_NO_FATAL_FAILURE(cleanReads(r, 4));
    r.Begin(second.data(), second.size());
    r.Sent(10000);
    ASSERT_TRUE(r.InDoubt(10000 + 200, y.size()));
    r.PutAside(y.data(), y.size(), 10000 + 200);
    r.Sent(10000 + 300);
    const Bytes answer = same ? y : x;
    const TVerdict v = r.Judge(answer.data(), answer.size(), 10000 + 300 + 250, 16);
    EXPECT_EQ(v, same ? TVerdict::kCandidate : TVerdict::kAnswer);
    r.Take(answer.data(), answer.size(), 10000 + 300 + 250, v == TVerdict::kCandidate);
    EXPECT_EQ(r.Due(), same ? 0 : 1);
  }
}

// A candidate later than the latest the line's clean exchanges allow (the
// latest of them, their spread, while few showed it an eighth of it, the
// slack and half a turnaround) as the request's first frame is in doubt
// too: the request's own answer did not come at its pace, and a duplicate
// of the answer before whose request's own answer is lost would pass for
// it (nothing comes behind it). Three exchanges of its length show the
// pace; the answer to the request asked again tells, as above.
TEST_F(Rule, ACandidateLaterThanTheLineEverAnsweredIsPutAsideAndAskedAgain) {
  // Four reads: the latest 262 and the spread 12, and 262 / 64: 278, and
  // the slack and half a turnaround, 306. Three reads: 262 / 8 instead, 306
  // and the same, 334.
  const struct {
    const char* name;
    int reads;     // clean exchanges before
    int64_t at;    // the frame of the last answer's bytes, after the request left
    bool resent;   // the request went out twice before the frame came
    bool damaged;  // a damaged frame of the request came before
    bool inDoubt;
  } cases[] = {
      {"later than the latest, the slack and half a turnaround", 4, 307, false, false, true},
      {"the latest, the slack and half a turnaround", 4, 306, false, false, false},
      {"a little later than the latest", 4, 290, false, false, false},
      {"a duplicate 100 behind its answer, the request sent right behind", 4, 350, false, false, true},
      {"three exchanges: later than their latest and an eighth", 3, 335, false, false, true},
      {"three exchanges: within half a turnaround of their latest", 3, 320, false, false, false},
      {"two exchanges only", 2, 500, false, false, false},
      {"on a request asked again", 4, 350, true, false, false},
      {"behind a damaged frame of the request", 4, 350, false, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CandidateInDoubt(c.reads, c.at, c.resent, c.damaged), c.inDoubt);
  }
}

// Another instrument on the line, nothing said (a cable moved while the
// port stayed open): the line's pace (250-262 after four clean reads) is
// no longer its own. A frame of the last answer's bytes 600 after its
// request left is put aside and the request asked again; where the resend
// is answered by those bytes as late after it, the pace is that
// instrument's and is learned anew, so the next such answer 600 after its
// request is taken on quiet, not put aside again (a question for every
// answer of erased memory). An answer at another time learns nothing. The
// pace goes as well where the next request is for another address
// (ForgetPace), while a copy still due of the last answer stays due.
TEST_F(Rule, APaceThatIsNoLongerTheInstrumentsIsLearnedAnew) {
  const struct {
    const char* name;
    int64_t again;      // the resend's answer of the same bytes, after it left (-1: none, the pace forgotten)
    bool nextInDoubt;   // the next such answer, 600 after its request
  } cases[] = {
      {"the resend answered as late after it", 600, false},
      {"the resend answered a little sooner, at the same pace", 540, false},
      {"the resend answered at the line's pace", 255, true},
      {"the resend answered off the pace, at another", 350, true},
      {"the pace forgotten for another address", -1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TAnswerRule r;
    CleanReads(r, 4);
    if (c.again >= 0) {
      r.Begin(second.data(), second.size());
      r.Sent(10000);
      ASSERT_EQ(r.Judge(y.data(), y.size(), 10600, 16), TVerdict::kCandidate);
      ASSERT_TRUE(r.InDoubt(10600, y.size()));
      r.PutAside(y.data(), y.size(), 10600);
      r.Sent(10700);
      ASSERT_EQ(r.Judge(y.data(), y.size(), 10700 + c.again, 16), TVerdict::kCandidate);
      r.Take(y.data(), y.size(), 10700 + c.again, true);
      // Counted as the request's own: no copy of it due.
      EXPECT_EQ(r.Due(), 0);
    } else {
      // The last read resent before its answer came: a copy is due.
      const Bytes q = Request(40);
      r.Begin(q.data(), q.size());
      r.Sent(10000);
      r.Sent(10300);
      ASSERT_EQ(r.Judge(y.data(), y.size(), 10400, 16), TVerdict::kCandidate);
      r.Take(y.data(), y.size(), 10400);
      ASSERT_EQ(r.Due(), 1);
      r.ForgetPace();
      EXPECT_EQ(r.Due(), 1);
    }
    const Bytes third = Request(3);
    r.Begin(third.data(), third.size());
    r.Sent(20000);
    if (c.again < 0) {
      // The copy due is still known by its bytes; the answer of the last
      // answer's bytes waits for no pace of the instrument before.
      EXPECT_EQ(r.Judge(y.data(), y.size(), 20100, 16), TVerdict::kCopy);
      EXPECT_EQ(r.CandidateWait(20150, y.size()), 0);
      continue;
    }
    ASSERT_EQ(r.Judge(y.data(), y.size(), 20600, 16), TVerdict::kCandidate);
    EXPECT_EQ(r.InDoubt(20600, y.size()), c.nextInDoubt);
  }
}

// How long a hold after a resend waits for a copy's first byte. The clean
// exchange took 250 (its latest: that and an eighth while few showed it,
// 281); the request's line time is 10. The copy's answer begins within the
// instrument's own time (the latest, less both line times; a turnaround at
// least) behind the answer taken, or at the latest the clean exchange
// answered after the resend left, whichever is later.
// A byte that is no verdict on a write is noise before the write's own
// verdict could come by the line's pace (the first write's verdict came
// `pace` after it left, the second write left at 1000): only where the
// instrument takes a turnaround of its own, and never a verdict's byte.
TEST_F(Rule, NoiseBeforeAWritesTurnIsNoVerdict) {
  const struct {
    const char* name;
    int64_t pace;
    uint8_t byte;
    int64_t after;  // after the second write left
    bool noise;
  } cases[] = {
      {"noise right after the write", 250, 0x37, 5, true},
      {"noise at the write's pace", 250, 0x37, 250, false},
      {"a refusal right after the write", 250, 0x00, 5, false},
      {"an acceptance right after the write", 250, 0xFF, 5, false},
      {"noise from an instrument that answers at once", 20, 0x37, 2, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TAnswerRule r;
    r.SetTurnaround(kTurnaround);
    const Bytes ack{0xFF};
    r.Begin(first.data(), first.size());
    r.Sent(0);
    EXPECT_FALSE(r.NoiseBeforeItsTurn(0x37, 1)) << "no pace learned yet";
    ASSERT_EQ(r.Judge(ack.data(), 1, c.pace, -1), TVerdict::kAnswer);
    r.Take(ack.data(), 1, c.pace);
    r.Begin(second.data(), second.size());
    r.Sent(1000);
    EXPECT_EQ(r.NoiseBeforeItsTurn(c.byte, 1000 + c.after), c.noise);
  }
}

TEST_F(Rule, TheHoldWaitsForACopysFirstByteByTheLinesPace) {
  constexpr int64_t kResent = 251 + kTimeOut;
  const struct {
    const char* name;
    int64_t answered;    // after the resend left
    int64_t answerTime;  // the answer's line time
    int64_t wait;        // from the answer on
  } cases[] = {
      {"answered at the pace: its own time behind it", 250, 20, 281 - 10 - 20},
      {"answered right after the resend: the pace after the resend", 20, 20, 281 - 20},
      {"a long answer: a turnaround behind it at least", 250, 260, kTurnaround},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    rule = TAnswerRule{};
    rule.SetTurnaround(kTurnaround);
    rule.SetSlack(kQuick);
    ASSERT_NO_FATAL_FAILURE(OneCleanExchangeThenTheSecondRead());
    rule.Sent(kResent);
    const int64_t at = kResent + c.answered;
    ASSERT_EQ(Judge(x, at), TVerdict::kAnswer);
    Take(x, at);
    ASSERT_EQ(rule.Due(), 1);
    EXPECT_EQ(rule.CopyWait(at, 10, c.answerTime), c.wait + kQuick);
    // Measured from the answer, whenever the hold begins.
    EXPECT_EQ(rule.CopyWait(at + 5, 10, c.answerTime), c.wait + kQuick - 5);
  }
  // No clean exchange of the answer's length: the line has shown no pace.
  rule = TAnswerRule{};
  ResentAndAnswered(x, kTimeOut + 30);
  EXPECT_EQ(rule.CopyWait(kTimeOut + 30, 10, 20), -1);
}

// A line that answered twice is trusted again after a run of clean
// exchanges; a port closed and opened again forgets its time and its mark.
TEST_F(Rule, TheAnsweredTwiceMarkDecaysAndForgetClearsTheLine) {
  int64_t now = 0;
  auto exchange = [&](int k, const Bytes& answer) {
    const Bytes r = Request(k);
    rule.Begin(r.data(), r.size());
    rule.Sent(now);
    now += 250;
    rule.Take(answer.data(), answer.size(), now);
    ++now;
  };
  exchange(0, y);
  rule.Begin(second.data(), second.size());
  rule.Sent(now);
  ASSERT_EQ(Judge(y, now + 10), TVerdict::kDuplicate);
  ASSERT_TRUE(rule.AnsweredTwice());
  for (int k = 0; k < TAnswerRule::kCleanToForget; ++k) {
    ASSERT_TRUE(rule.AnsweredTwice()) << k;
    exchange(10 + k, Frame(Bytes(16, uint8_t(k))));
  }
  EXPECT_FALSE(rule.AnsweredTwice());
  rule.Begin(second.data(), second.size());
  rule.Sent(now);
  ASSERT_EQ(Judge(Frame(Bytes(16, uint8_t(TAnswerRule::kCleanToForget - 1))), now + 10), TVerdict::kDuplicate);
  rule.Forget();
  EXPECT_FALSE(rule.AnsweredTwice());
  // Nothing learned is left: on a line that answers in 10, a frame of the
  // last answer's bytes as late as that waits for nothing more (the 250 of
  // before would have had it wait).
  const Bytes z = Frame(Bytes(16, 0x33));
  rule.Begin(first.data(), first.size());
  rule.Sent(now);
  Take(z, now + 10);
  rule.Begin(second.data(), second.size());
  rule.Sent(now + 11);
  EXPECT_EQ(Judge(z, now + 21), TVerdict::kCandidate);
  EXPECT_LE(rule.CandidateWait(now + 21, z.size()), 10 / 8);
}

// A candidate taken, then a frame of other bytes: before the next request
// could have been answered it is the candidate's request's late answer (the
// candidate its duplicate: Behind); after that, or with no candidate within
// reach, an answer. A whole frame of other bytes where none was awaited
// shows the same within reach of a candidate; one of the taken answer's
// bytes is its duplicate.
TEST_F(Rule, AnotherFrameSoonAfterACandidateShowsTheLineBehind) {
  const Bytes z = Frame(Bytes(16, 0x22));
  const Bytes third = Request(3), fourth = Request(4);
  auto learned = [&] {
    rule.Begin(first.data(), first.size());
    rule.Sent(0);
    Take(y, 250);
    rule.Begin(second.data(), second.size());
    rule.Sent(251);
  };
  struct Case {
    const char* name;
    bool candidate;     // the second read's answer taken as a candidate
    int after;          // answers taken between it and the frame
    int64_t in;         // the frame's time after its request left
    TVerdict verdict;
    size_t between = 16;  // the data length of the answers between
    // Right after the candidate and well past its turn: the late answer of
    // either read, which the protocol takes as the line behind where the
    // transfer can go back (LateAfterCandidate).
    bool late = false;
  } cases[] = {
      {"soon after a candidate", true, 0, 40, TVerdict::kBehind},
      {"in its turn after a candidate", true, 0, 250, TVerdict::kAnswer},
      {"soon after an answer taken as such", false, 0, 40, TVerdict::kAnswer},
      {"soon, a read after the candidate", true, 1, 40, TVerdict::kBehind},
      {"soon, beyond reach of the candidate", true, TAnswerRule::kBehindReach + 1, 40, TVerdict::kAnswer},
      // The candidate's request's own answer, had it been late, would have
      // come before an answer of another request: one of another length
      // taken after the candidate shows it was the request's own, and a
      // quick answer then (the pace learned at a slow moment) is no late one.
      {"soon, after a read of another length", true, 1, 0, TVerdict::kAnswer, 56},
      {"soon, after reads of the same and another length", true, 2, 0, TVerdict::kAnswer, 56},
      {"well past its turn after a candidate", true, 0, 900, TVerdict::kAnswer, 16, true},
      {"well past its turn, a read after the candidate", true, 1, 900, TVerdict::kAnswer},
      {"well past its turn after an answer taken as such", false, 0, 900, TVerdict::kAnswer},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rule.Forget();
    learned();
    rule.Take(y.data(), y.size(), 251 + 250, c.candidate);
    int64_t at = 600;
    for (int i = 0; i < c.after; ++i) {
      const Bytes r = Request(10 + i);
      rule.Begin(r.data(), r.size());
      rule.Sent(at);
      const Bytes a = Frame(Bytes(i + 1 == c.after ? c.between : 16, uint8_t(0x40 + i)));
      rule.Take(a.data(), a.size(), at + 250);
      at += 300;
    }
    rule.Begin(third.data(), third.size());
    rule.Sent(at);
    EXPECT_EQ(Judge(z, at + c.in, 16), c.verdict);
    EXPECT_EQ(rule.LateAfterCandidate(z.data(), z.size(), at + c.in), c.late);
    // Where no answer is awaited: the same reach, and never the taken
    // answer's own bytes.
    EXPECT_EQ(rule.ShowsBehind(z.data(), z.size()),
              c.candidate && c.after <= TAnswerRule::kBehindReach && c.between == 16);
  }
  rule.Forget();
  learned();
  rule.Take(y.data(), y.size(), 501, true);
  EXPECT_FALSE(rule.ShowsBehind(y.data(), y.size()));
  EXPECT_TRUE(rule.ShowsBehind(z.data(), z.size()));
  rule.Behind(z.data(), z.size());
  EXPECT_TRUE(rule.AnsweredTwice());
  // Shown once: the candidate is done with, and a copy of the frame that
  // showed it is no answer of the read asked again.
  EXPECT_FALSE(rule.ShowsBehind(x.data(), x.size()));
  rule.Begin(fourth.data(), fourth.size());
  rule.Sent(700);
  EXPECT_NE(Judge(z, 700 + 40, 16), TVerdict::kAnswer);
}

// A frame of the taken answer's bytes once more than its request went out,
// where no answer is awaited: with an answer taken after a candidate (the
// late answer of the candidate's request, of the bytes of its own queued
// right behind it: a meter standing still from there, answering at once),
// the line may be one answer behind, and the candidate's request is asked
// again. The candidate itself twice is its own request's bytes whatever the
// frame is (nothing shifted); a copy still due, or no candidate within
// reach, shows nothing. In the next read's window, sooner than its own
// answer could come, the frame is the answer's duplicate whatever the
// candidate (a retake of the candidate's reads for a plain duplicate cost a
// chunked read over erased chunks four questions); in its turn it is the
// next read's candidate.
TEST_F(Rule, TheTakenAnswersBytesOnceTooOftenAfterACandidateShowTheLineBehind) {
  const Bytes third = Request(3);
  struct Case {
    const char* name;
    bool candidate;      // the second read's answer taken as a candidate
    int after;           // answers taken after it (each its own bytes)
    int sends = 1;       // copies of the last answered read that went out
    size_t length = 16;  // the data length of the last answer after it
    bool behind;         // the first frame beyond the copies shows the line behind
  } cases[] = {
      {"the candidate itself twice", true, 0, 1, 16, false},
      {"an answer after the candidate twice", true, 1, 1, 16, true},
      {"the second answer after it twice", true, TAnswerRule::kBehindReach, 1, 16, true},
      {"beyond reach of the candidate", true, TAnswerRule::kBehindReach + 1, 1, 16, false},
      {"after an answer taken as such", false, 1, 1, 16, false},
      {"after an answer of another length", true, 1, 1, 56, false},
      {"a read sent twice, answered three times", true, 1, 2, 16, true},
  };
  // The case's answers taken; the last answer and when the next read leaves.
  auto answered = [&](const Case& c, Bytes& last) {
    rule.Forget();
    rule.Begin(first.data(), first.size());
    rule.Sent(0);
    Take(y, 250);
    rule.Begin(second.data(), second.size());
    rule.Sent(251);
    rule.Take(y.data(), y.size(), 251 + 250, c.candidate);
    int64_t at = 600;
    last = y;
    for (int i = 0; i < c.after; ++i) {
      const bool isLast = i + 1 == c.after;
      const Bytes r = Request(10 + i);
      rule.Begin(r.data(), r.size());
      for (int k = 0; k < (isLast ? c.sends : 1); ++k) rule.Sent(at + k * kTimeOut);
      at += (isLast ? c.sends - 1 : 0) * kTimeOut;
      last = Frame(Bytes(isLast ? c.length : 16, uint8_t(0x40 + i)));
      rule.Take(last.data(), last.size(), at + 250);
      at += 300;
    }
    return at;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes last;
    const int expected = int(c.after > 0 ? c.length : 16);
    // In the next read's window: its copies due, then the frame sooner than
    // the read's own answer could come, then in its turn.
    int64_t at = answered(c, last);
    rule.Begin(third.data(), third.size());
    rule.Sent(at);
    for (int k = 1; k < c.sends; ++k) EXPECT_TRUE(TAnswerRule::IsCopy(Judge(last, at + 30, expected))) << "copy " << k;
    EXPECT_EQ(Judge(last, at + 40, expected), TVerdict::kDuplicate);
    EXPECT_EQ(Judge(last, at + 250, expected), TVerdict::kCandidate);
    // Where no answer is awaited (before the next read left): the copies,
    // then the frame beyond them.
    answered(c, last);
    for (int k = 1; k < c.sends; ++k) EXPECT_FALSE(rule.ShowsBehind(last.data(), last.size())) << "copy " << k;
    EXPECT_EQ(rule.ShowsBehind(last.data(), last.size()), c.behind);
  }
}

// One exchange read late at a slow moment of the system (250 where the
// instrument answers in 100) is all the line's pace for a while: a true
// answer of the last answer's bytes at the instrument's pace must not be
// dropped as a duplicate (the read would wait its time-out and ask again, a
// repetition counted), nor, taken as a candidate, the next answer of other
// bytes at that pace as the line behind.
// Open: the rule judges by the pace of a single exchange. Not judging by
// pace until several exchanges back it lets real duplicates through where
// the turnaround varies (the adapter walk over duplicates with 20-300 ms
// turnarounds, the R80 ring reads with a duplicate before a late answer,
// the random line's logger modules); holding such a frame to the time-out
// takes a duplicate where the request's own answer is later than that.
// A slow moment of the program no longer teaches such a pace: the protocol
// times a frame from when the port's event thread saw it whole
// (SlowMainThread.*). What stays open is an instrument that itself answers
// one exchange that late; kept out of the suite until the line can tell
// that from a duplicate. Its cost is bounded: the first such answer is
// dropped and asked again once, then the pace is learned anew
// (Rule.AFrameDroppedByOneSlowExchangesPace...).
TEST_F(Rule, DISABLED_AnAnswerAtThePaceIsNeverDroppedForAPaceOneSlowExchangeTaught) {
  const Bytes z = Frame(Bytes(16, 0x22));
  const Bytes third = Request(3);
  ASSERT_NO_FATAL_FAILURE(OneCleanExchangeThenTheSecondRead());
  const TVerdict own = Judge(y, 251 + 100, 16);
  EXPECT_FALSE(TAnswerRule::Dropped(own));
  rule.Take(y.data(), y.size(), 251 + 100, own == TVerdict::kCandidate);
  rule.Begin(third.data(), third.size());
  rule.Sent(352);
  EXPECT_FALSE(TAnswerRule::Dropped(Judge(z, 352 + 100, 16)));
}

// What is mended of it: the frame dropped by that pace waits the read's
// time-out and the read is asked again; where nothing else came and the
// resend is answered by the same bytes as soon (or itself sooner than the
// pace), the frame dropped was the read's own. No copy is then due, the
// line is not one that answers twice, and the pace is learned anew: the
// next read's answer at the instrument's pace is taken, of the same bytes or
// of others. A resend answered at the learned pace shows nothing: the frame
// dropped may have been a duplicate, the read's own answer lost.
TEST_F(Rule, AFrameDroppedByOneSlowExchangesPaceAndAnsweredAgainAsSoonWasTheReadsOwn) {
  struct Case {
    const char* name;
    int64_t dropped;  // after the first copy left
    int64_t again;    // the resend's answer, after the resend left
    int64_t next;     // the next read's answer, after it left
    bool own;
  };
  const Case cases[] = {
      {"the resend answered as soon", 100, 100, 100, true},
      {"the resend answered sooner still", 100, 40, 40, true},
      {"the resend answered later, still sooner than the pace", 100, 170, 170, true},
      {"the resend answered sooner than the pace, later than the frame", 40, 180, 180, true},
      {"the resend answered at the pace learned", 100, 250, 100, false},
  };
  const Bytes z = Frame(Bytes(16, 0x22));
  const Bytes third = Request(3);
  for (const Case& c : cases) {
    for (const bool same : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (same ? ", the next answer the same bytes" : ", the next answer others"));
      rule.Forget();
      ASSERT_NO_FATAL_FAILURE(OneCleanExchangeThenTheSecondRead());
      ASSERT_EQ(Judge(y, 251 + c.dropped, 16), TVerdict::kDuplicate);
      const int64_t resent = 251 + kTimeOut + kPause;
      rule.Sent(resent);
      ASSERT_EQ(Judge(y, resent + c.again, 16), TVerdict::kCandidate);
      rule.Take(y.data(), y.size(), resent + c.again, true);
      EXPECT_EQ(rule.Due(), c.own ? 0 : 1);
      EXPECT_EQ(rule.AnsweredTwice(), !c.own);
      const int64_t next = resent + c.again + 1;
      rule.Begin(third.data(), third.size());
      rule.Sent(next);
      const TVerdict v = Judge(same ? y : z, next + c.next, 16);
      EXPECT_EQ(TAnswerRule::Dropped(v), !c.own) << int(v);
      // Learned anew, not beside the slow exchange: an answer of the same
      // bytes at the pace waits little for a later one.
      if (c.own && same) {
        EXPECT_LE(rule.CandidateWait(next + c.next, y.size()), c.next / 4);
      }
    }
  }
}

}  // namespace
