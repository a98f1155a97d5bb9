#pragma once
// The answer steps both K47 V4 protocol variants install as
// OnReceiveExecuted, under their own names, and the request routine of the
// current-data assembly. Each step hands the answer to the variant's shared
// reader (TK47v4Reads), so the variants differ only in where the pieces and
// rings lie. The variant derives from this with itself as the argument and
// offers Reads() and CurrentData().
#include <cstdint>

#include "link/k47/K47v4Reads.h"

template <class Variant>
class TK47v4AnswerSteps {
 public:
  void ReceiveInfo1(int16_t Length, char* Buffer) { Piece(Length, Buffer); }
  void ReceiveInfo(int16_t Length, char* Buffer) { Piece(Length, Buffer); }
  void ReceiveArrayLogHour(int16_t Length, char* Buffer) { Record(Length, Buffer); }
  void ReceiveArrayLogDay(int16_t Length, char* Buffer) { Record(Length, Buffer); }
  void ReceiveArrayLogMonth(int16_t Length, char* Buffer) { Record(Length, Buffer); }
  void ReceiveArrayLogUser(int16_t Length, char* Buffer) { Record(Length, Buffer); }
  void ReceiveArrayLogError(int16_t Length, char* Buffer) { Record(Length, Buffer); }
  void ReceiveArrayLogEdit(int16_t Length, char* Buffer) { Record(Length, Buffer); }
  void ReceiveArrayLogCurrent(int16_t Length, char* Buffer) { Piece(Length, Buffer); }

  // Sends the request of the current-data step in progress (its progress
  // text first); nothing when no current-data assembly is in progress.
  void TransfCurrent() {
    TK47v4Reads& reads = Self().Reads();
    const k47v4::TK47v4BlockRead& read = reads.BlockRead();
    if (read.Active() && read.Block() == reinterpret_cast<const uint8_t*>(&Self().CurrentData()))
      reads.RequestPiece();
  }

 protected:
  void Piece(int16_t Length, char* Buffer) { Self().Reads().ReceiveBlockPiece(Length, Buffer); }
  void Record(int16_t Length, char* Buffer) { Self().Reads().ReceiveArrayLog(Length, Buffer); }

 private:
  Variant& Self() { return static_cast<Variant&>(*this); }
};
