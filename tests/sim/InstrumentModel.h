#pragma once
// Simulated instruments: the slave side of the frame protocol.
//
// How to add an instrument model
// ------------------------------
// 1. Derive from sim::InstrumentModel (this header). The base holds the
//    identity (type code, version, identifier, serial, condition, address,
//    module count), a 64 KiB RAM image (Ram) and a sparse flash image (Flash,
//    unwritten bytes read 0xFF), and answers the common commands:
//    identification 0x0F, module count 0x08, RAM 0x10/0x20, flash
//    0x30/0x31/0x40/0x41, control sums 0x07/0x0A, password 0x50, clock 0x51,
//    key 0x53, display 0x54, F149 flash 0x55/0x5A.
// 2. Override Handle(request) for the codes your Parts send. Return a Reply
//    (Reply::Data(bytes) is framed as [master][n][data][own address][sum],
//    Reply::Ack() is the one-byte acknowledgement, Reply::Raw(bytes) goes out
//    as it is, Reply::None() stays silent) or std::nullopt to leave the code
//    to the common commands. Handle runs on the slave's thread with the
//    model's Mutex held.
// 3. Fill Ram/Flash with your records (little-endian helpers PutU16/PutU32)
//    in the constructor, or from the test before the slave runs. A model
//    a simulator already runs is changed only under its lock:
//    model->Change([&] { model->AckByte = 0x42; });
// 4. Add a line to MakeModel (ModelFactory.cpp) when devsim should offer it.
// Run it: sim::PtyDevice (PtyDevice.h) puts models on a pseudo-terminal and
// gives its path; sim::FrameSlave is the same slave on any byte transport.
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace sim {

using Bytes = std::vector<uint8_t>;

// 16-bit wrapping byte sum, as the frames carry it.
uint16_t FrameSum(const uint8_t* data, size_t count);
// Builds [master][n][data][address][sum lo][sum hi].
Bytes BuildAnswer(uint8_t master, const Bytes& data, uint8_t address);
// Builds [destination][n][code][params][master][sum lo][sum hi].
Bytes BuildRequest(uint8_t destination, uint8_t code, const Bytes& params, uint8_t master);

// A request frame whose sum was good.
// Tells a transfer's new steps from requests asked again: a frame the same
// as one of the last few asked (a resend, a question asked once more, a
// transfer gone back a few requests to ask again), or the identification
// asked once more (the question a recheck asks after a repetition, before it
// keeps an answer). A loaded machine makes the protocol ask again; a test
// that puts a freeze or a fault at a step of a transfer counts steps.
class StepCounter {
 public:
  // Whether `frame` (a whole request) is a new step; it is noted either way.
  bool NewStep(const Bytes& frame);

 private:
  std::vector<Bytes> recent_;  // the last few frames asked, oldest first
  bool identified_ = false;    // the identification was asked
};

struct Request {
  uint8_t destination = 0;
  uint8_t code = 0;
  Bytes params;       // the bytes after the code
  uint8_t source = 0; // the master's address
  Bytes frame;        // the whole frame as received

  uint8_t U8(size_t offset) const;
  uint16_t U16(size_t offset) const;   // little-endian, offset into params
  uint32_t U32(size_t offset) const;
};

struct Reply {
  enum Kind { kNone, kData, kAck, kRaw };
  Kind kind = kNone;
  Bytes bytes;
  static Reply None() { return {}; }
  static Reply Data(Bytes data) { return {kData, std::move(data)}; }
  static Reply Ack(uint8_t byte) { return {kAck, Bytes{byte}}; }
  static Reply Raw(Bytes raw) { return {kRaw, std::move(raw)}; }
};

// A flash image of which only written bytes are stored; the rest reads 0xFF.
class SparseFlash {
 public:
  uint8_t Get(uint32_t address) const;
  Bytes Read(uint32_t address, size_t count) const;
  void Write(uint32_t address, const uint8_t* data, size_t count);
  void Write(uint32_t address, const Bytes& data) { Write(address, data.data(), data.size()); }
  void Clear() { bytes_.clear(); }
  size_t StoredBytes() const { return bytes_.size(); }

 private:
  std::map<uint32_t, uint8_t> bytes_;
};

class InstrumentModel {
 public:
  InstrumentModel(uint16_t typeDevice, uint8_t netAddress);
  virtual ~InstrumentModel();

  // Identity (the identification answer).
  uint16_t TypeDevice;
  uint16_t VersionDevice = 100;
  uint32_t IDDevice = 1;
  uint32_t SerialDevice = 1;
  uint16_t ConditionDevice = 0;
  uint8_t NetAddress;
  int8_t ModuleCount = 1;    // answer of the module-count command

  // Memory images the read and write commands act on.
  Bytes Ram = Bytes(65536, 0);
  SparseFlash Flash;
  SparseFlash FlashF149;     // written by 0x5A, erased by 0x55
  uint8_t AckByte = 0x06;    // the acknowledgement of write commands
  // A device that freezes: after answering this many requests it answers
  // none (negative: never freezes). RequestsAsked counts every request it was
  // asked, answered or not.
  int FreezeAfter = -1;
  int RequestsAsked = 0;
  // Whether a request asked again counts towards FreezeAfter: its frame the
  // same as one of the last few asked (a resend, a question asked once
  // more, a transfer gone back a few requests to ask again), or the
  // identification asked once more (the question a recheck asks after a
  // repetition, before it keeps an answer). A test that freezes the device
  // at a point of a transfer counts each step once, however often a loaded
  // machine makes the protocol ask again.
  bool FreezeCountsRepeats = true;
  uint16_t ControlSum = 0;   // answer of 0x07
  Bytes Display = Bytes(32, ' ');
  // What the write-only commands left behind.
  uint32_t LastPassword = 0;
  Bytes Clock = Bytes(20, 0);
  int LastKey = -1;

  std::recursive_mutex Mutex;
  // Runs `change` with Mutex held: how a test changes a model while the
  // simulator's thread may be reading it.
  template <class F>
  void Change(F&& change) {
    std::lock_guard<std::recursive_mutex> lock(Mutex);
    change();
  }

  // True when the frame's destination byte is for this instrument.
  virtual bool Accepts(uint8_t destination, uint8_t code) const;
  // Hook of a derived model; std::nullopt leaves the code to Common().
  virtual std::optional<Reply> Handle(const Request& request);
  // The commands every instrument understands.
  Reply Common(const Request& request);
  // Handle, then Common.
  Reply Answer(const Request& request);

  // Little-endian helpers for filling the images.
  void PutRam(uint16_t address, const Bytes& data);
  void PutU16(uint16_t address, uint16_t value);
  void PutU32(uint16_t address, uint32_t value);
  Bytes Identification() const;  // the 14 data bytes of the identification answer

 private:
  // Requests asked, each asked again (see FreezeCountsRepeats) once.
  int distinctAsked_ = 0;
  StepCounter steps_;
};

// A model with the identity defaults of a type code (every code the link
// names: 0x0701, 0x0B01, 0x0C00, 0x0E00, 0x0801, 0x1000, 0x1400, ...).
std::unique_ptr<InstrumentModel> MakeModel(uint16_t typeDevice, uint8_t netAddress);

}  // namespace sim
