#pragma once
// A group of the sequencer's steps: the requests and reply actions of one
// sequence (the 4.xx read, the settings writes, the clock correction, ...).
// A group owns its step numbers; it keeps its own working state.
//
// Adding a group: a class of its own in a file of its own under
// src/setupdesk/sequencer, and one line in StepGroups.cpp. A step number no
// group owns has no request (Transf makes the sequencer idle) and no reply
// action (a reply makes the step 0).
#include <cstdint>
#include <functional>

namespace setupdesk::sequencer {

class TSequencer;

// What a step's request did.
enum class TRequestEnd {
  Sent,       // one request went out; Transf ends
  Again,      // the group set ExchangeStep to the following step: Transf
              // takes the password again, checks the link again and sends
              // that step's request
  Stay,       // nothing to send, the step stays as it is
  NoRequest,  // a value without a request: the sequencer goes idle
};

// What a reply action asks of the reply handler afterwards.
enum class TReplyEnd {
  Continue,  // the handler calls Transf unless ExchangeStep is 0, then
             // selects the last log line
  Return,    // the action has ended the call itself (the collection's poll
             // end, a wait before the next step)
};

class TStepGroup {
 public:
  virtual ~TStepGroup() = default;
  // Whether `step` has a request of this group.
  virtual bool OwnsRequest(uint16_t step) const = 0;
  // Whether `step` has a reply action of this group.
  virtual bool OwnsReply(uint16_t step) const = 0;
  // Runs the request of the current step (seq.State().ExchangeStep).
  virtual TRequestEnd Request(TSequencer& seq) = 0;
  // Handles the answer to the current step's request: `length` data bytes
  // at `data`. A read answer reaches it only when its length is the one the
  // request asked for (see TSequencer::ReadRam).
  virtual TReplyEnd Reply(TSequencer& seq, int length, const uint8_t* data) = 0;
  // The window starts an exchange (TSequencer::Begin): what a group kept of
  // an earlier exchange that never reached its end is dropped.
  virtual void ExchangeStarted() {}
  // A read step the sequence may ask again from (TSequencer::SetReadPoint):
  // what puts this group's own working state (a chunk counter, a fill)
  // back as it stood before the request of `step` went out. Empty where the
  // step's request may not go out twice or its reply hands on what cannot
  // be taken back (a write): no point there, and a line that shows it took
  // a duplicate for the answer ends the exchange as a failure.
  virtual std::function<void()> ReadRewind(uint16_t /*step*/) { return {}; }
};

}  // namespace setupdesk::sequencer
