#pragma once
// The multi-request transfers of the R80 protocol classes, written once:
// a run of block reads into an image, a run of zero writes, and an archive
// ring read. Each installs its own step handler (TZerEdeQZ::InstallStep)
// and puts the caller's handler back at the end (before the completion for
// block reads and writes, after it for ring reads); a run cut off before its
// end (the exchange stopped, the port closed and opened again, another
// transfer asking while its end waits) has its step taken out by the engine
// and takes nothing more: no event, nothing stored, nothing asked. One run
// is active per object at a time.
//
// Every request of the reads says its answer's length (the engine has it
// from the family's table, AnswerTable.h): the frames name no command, so a
// good frame of another length (a late identification, the archive
// counters' frame on the ring read after them) is another request's and the
// engine does not take it. An answer of another length that still reaches a
// read (in the place of the line watch's question) is not stored: the
// request goes out again as a repetition of the engine, so a read that
// cannot get its answer ends in the caller's count of repetitions (or, with
// Repetition off, in OnTimeOut), never with another request's bytes.
//
// Each request of a read is its rewind point (TZerEdeQZ::SetRewindPoint,
// under a run id taken as the read starts): where the line shows after the
// fact that an answer taken was the answer before's duplicate, the read
// goes back to where it stood as it sent the request that answer was taken
// on (its piece or ring position, its count of bytes or records) and asks
// from there again; what it took since is taken again in its place. A read
// hands its image or records on (the saved handler back, the completion)
// only once the line lets it (TZerEdeQZ::HandOn): where a duplicate may
// have been taken for its last request or the one before, no request of
// the read is left to show it on, so the end waits (or asks the last
// request again) with the read's points alive. The zero writes set no
// point: going back would send a write twice.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "link/r80/ArchiveRingRead.h"
#include "link/protocol/ZerEdeQZ.h"

class QWidget;

// Writes a remaining count into a control's text (labels, edits); null = none.
void ShowProgressCount(QWidget* control, uint32_t count);

class BlockReadRun {
 public:
  enum Memory { kRam, kFlash };
  struct Piece {
    uint32_t address;  // RAM addresses are the low 16 bits
    uint8_t count;
    size_t offset;     // where the piece lands in the image
  };
  // Called after the saved handler is back, with the bytes copied in all.
  using Done = std::function<void(size_t received)>;

  // An answer of its piece's length fills it, in whole records of
  // recordSize bytes, never past destSize; one of another length is asked
  // again (see above).
  void Start(TZerEdeQZ* engine, Memory memory, void* dest, size_t destSize, std::vector<Piece> pieces, Done done,
             size_t recordSize = 1);

 private:
  void Ask();
  void Answer(int16_t length, const char* data);
  // The end of run `run`, once the line lets it (TZerEdeQZ::HandOn).
  void Finish(uint64_t run);

  TZerEdeQZ* engine_ = nullptr;
  uint64_t run_ = 0;
  // The run's step in the engine, and whether it still stands (not cut).
  uint64_t step_ = 0;
  bool standing_ = false;
  Memory memory_ = kFlash;
  uint8_t* dest_ = nullptr;
  size_t destSize_ = 0;
  size_t recordSize_ = 1;
  std::vector<Piece> pieces_;
  size_t next_ = 0;
  size_t received_ = 0;
  Done done_;
};

class ZeroWriteRun {
 public:
  using Write = std::pair<uint32_t, uint8_t>;  // flash address, bytes
  // Called after the saved handler is back, with the last acknowledgement.
  using Done = std::function<void(char ack)>;

  // Each acknowledgement starts the next WriteFlashLarge from `zeros`.
  void Start(TZerEdeQZ* engine, const uint8_t* zeros, std::vector<Write> writes, Done done);
  // Writes done so far (acknowledged).
  size_t Acknowledged() const { return next_; }

 private:
  void Send();
  void Answer(int16_t length, const char* data);

  TZerEdeQZ* engine_ = nullptr;
  uint64_t step_ = 0;
  uint64_t starts_ = 0;
  bool standing_ = false;
  const uint8_t* zeros_ = nullptr;
  std::vector<Write> writes_;
  size_t next_ = 0;
  Done done_;
};

class RingReadRun {
 public:
  // Asks `bytes` at `address` (ReadFlashLarge or the archive command).
  using Request = std::function<void(uint32_t address, uint8_t bytes)>;
  // Fired with the records read; the saved handler goes back after it returns
  // (before it, when there was nothing to ask).
  using Done = std::function<void(int count)>;

  // Records land in `array` (outWidth bytes each, at most `arrayRecords`).
  // An answer without a whole record asks the same chunk again as a
  // repetition of the engine (OnRepetition; with Repetition off, OnTimeOut):
  // the read completes only with every record or stops where the caller
  // breaks it.
  void Start(TZerEdeQZ* engine, const RingShape& shape, uint32_t base, uint32_t counter, uint32_t last,
             uint32_t count, void* array, uint32_t arrayRecords, Request request, Done done,
             QWidget* const* progress);
  const RingReadState& State() const { return state_; }

 private:
  void Ask();
  void Answer(int16_t length, const char* data);
  void AskAgain();
  void Finish();

  TZerEdeQZ* engine_ = nullptr;
  uint64_t run_ = 0;
  uint64_t step_ = 0;
  bool standing_ = false;
  // The last chunk is in and the end waits for the line (see Answer).
  bool ending_ = false;
  RingShape shape_;
  RingReadState state_;
  uint8_t* array_ = nullptr;
  uint32_t arrayRecords_ = 0;
  Request request_;
  Done done_;
  QWidget* const* progress_ = nullptr;
};
