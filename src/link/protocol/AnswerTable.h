#pragma once
// What a request's answer is: one table per family of instruments.
//
// An answer frame names no command ([master][n][data][address][sum], in
// every family): the one thing that tells a request's answer from a good
// frame of another request (a late identification, the archive counters of
// a read before, a copy of another chunk) is its data length. Each family
// states once, in its table, the data length of every request it sends
// whose answer has one: a fixed length, or the count byte among the
// request's own parameters (a memory read answers the bytes it asks). The
// protocol looks every request up as it starts it (TZerEdeQZ::SendFrame,
// through the family's TZerEdeQZ::TableAnswerLength) and takes no good
// frame of another length for its answer (`AnswerLength`).
//
// A request the table does not name is acknowledged (one byte, judged by
// the acknowledgement routine), asks for a fixed-length answer of the
// engine's own (the identification, the module count: StartFixedRequest),
// or answers with a length only its caller knows and checks (a control
// sum whose width is the instrument's, a FIFO that hands out what it holds).
#include <cstdint>
#include <span>

namespace answertable {

struct TEntry {
  uint8_t code;
  // The answer's data bytes; kByCount: as many as the request's parameter
  // byte at `countAt` asks.
  int16_t length;
  int8_t countAt;
};

inline constexpr int16_t kByCount = -2;

// An answer of `length` data bytes.
constexpr TEntry Fixed(uint8_t code, int length) { return {code, int16_t(length), -1}; }
// An answer of as many data bytes as the parameter byte at `countAt` asks.
constexpr TEntry Counted(uint8_t code, int countAt) { return {code, kByCount, int8_t(countAt)}; }

// The data length `table` gives the request `code` with its `count`
// parameter bytes: -1 when the table does not name the code, or names a
// count byte the parameters do not reach.
int DataLength(std::span<const TEntry> table, uint8_t code, const uint8_t* params, int count);

}  // namespace answertable
