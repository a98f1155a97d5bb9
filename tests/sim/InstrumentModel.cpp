/*
 * Plays the slave side of a framed request protocol in memory. A decoded request enters at Answer,
 * which counts it, stays silent if a simulated freeze has begun, then offers it to Handle and,
 * when that declines, to Common. Common reads and writes the RAM and flash images that tests fill
 * through the same model, so stored bytes come back unchanged in read answers. Nothing here locks
 * the model's Mutex, so the caller holds it while another thread may touch the model. Multi-byte
 * numbers are little-endian throughout.
 */
#include "sim/InstrumentModel.h"

#include <algorithm>

namespace sim {

uint16_t FrameSum(const uint8_t* data, size_t count) {
  uint16_t sum = 0;
  for (size_t i = 0; i < count; ++i) sum = static_cast<uint16_t>(sum + data[i]);
  return sum;
}

// The length byte counts the data alone, while the sum covers every byte before it, the master's
// included. Data {2} from address 201 to master 1 gives 1, 1, 2, 201 and the sum 205, sent as CD
// 00.
Bytes BuildAnswer(uint8_t master, const Bytes& data, uint8_t address) {
  Bytes out;
  out.reserve(data.size() + 5);
  out.push_back(master);
  out.push_back(static_cast<uint8_t>(data.size()));
  out.insert(out.end(), data.begin(), data.end());
  out.push_back(address);
  const uint16_t sum = FrameSum(out.data(), out.size());
  out.push_back(static_cast<uint8_t>(sum & 0xFF));
  out.push_back(static_cast<uint8_t>(sum >> 8));
  return out;
}

Bytes BuildRequest(uint8_t destination, uint8_t code, const Bytes& params, uint8_t master) {
  // The length counts the code as well as the parameters, unlike in an answer, so a command
  // without parameters has length 1.
  Bytes out{destination, static_cast<uint8_t>(params.size() + 1), code};
  out.insert(out.end(), params.begin(), params.end());
  out.push_back(master);
  const uint16_t sum = FrameSum(out.data(), out.size());
  out.push_back(static_cast<uint8_t>(sum & 0xFF));
  out.push_back(static_cast<uint8_t>(sum >> 8));
  return out;
}

// Reading past the end gives 0 instead of failing, and U16 and U32 inherit this: params {0x34}
// read by U16(0) give 0x0034.
uint8_t Request::U8(size_t offset) const {
  return offset < params.size() ? params[offset] : 0;
}

uint16_t Request::U16(size_t offset) const {
  return static_cast<uint16_t>(U8(offset) | (U8(offset + 1) << 8));
}

uint32_t Request::U32(size_t offset) const {
  return static_cast<uint32_t>(U16(offset)) | (static_cast<uint32_t>(U16(offset + 2)) << 16);
}

uint8_t SparseFlash::Get(uint32_t address) const {
  auto it = bytes_.find(address);
  return it == bytes_.end() ? 0xFF : it->second;
}

Bytes SparseFlash::Read(uint32_t address, size_t count) const {
  Bytes out(count);
  for (size_t i = 0; i < count; ++i) out[i] = Get(static_cast<uint32_t>(address + i));
  return out;
}

void SparseFlash::Write(uint32_t address, const uint8_t* data, size_t count) {
  for (size_t i = 0; i < count; ++i) bytes_[static_cast<uint32_t>(address + i)] = data[i];
}

bool StepCounter::NewStep(const Bytes& frame) {
  // A transfer goes back at most a couple of requests; the few kept here
  // are far fewer than a transfer asks before it reads the same bytes
  // again for another module.
  constexpr size_t kRecent = 8;
  const bool identification = frame.size() > 2 && frame[2] == 0x0F;
  // The search must run before the frame is noted below, or every frame would match itself. The
  // identification is new only the first time, even after it has dropped out of the recent frames.
  // An empty frame always counts as new.
  const bool again = !frame.empty() && (std::find(recent_.begin(), recent_.end(), frame) != recent_.end() ||
                                        (identification && identified_));
  identified_ = identified_ || identification;
  recent_.push_back(frame);
  if (recent_.size() > kRecent) recent_.erase(recent_.begin());
  return !again;
}

InstrumentModel::InstrumentModel(uint16_t typeDevice, uint8_t netAddress)
    : TypeDevice(typeDevice), NetAddress(netAddress) {}

InstrumentModel::~InstrumentModel() = default;

bool InstrumentModel::Accepts(uint8_t destination, uint8_t code) const {
  // The F149 flash writes go to a fixed address whatever the slave address is.
  return destination == NetAddress || (destination == 0xCA && code == 0x5A);
}

std::optional<Reply> InstrumentModel::Handle(const Request&) { return std::nullopt; }

Reply InstrumentModel::Answer(const Request& request) {
  if (steps_.NewStep(request.frame)) ++distinctAsked_;
  ++RequestsAsked;
  // Both counts already include the current request, so a FreezeAfter of 2 answers two requests
  // and silences the third. When repeats don't count, a resend of the second is still answered.
  const bool frozen = FreezeAfter >= 0 && (FreezeCountsRepeats ? RequestsAsked : distinctAsked_) > FreezeAfter;
  // Returning before Handle and Common means a write asked of a frozen model leaves its memory
  // unchanged.
  if (frozen) return Reply::None();
  if (auto reply = Handle(request)) return *reply;
  return Common(request);
}

Bytes InstrumentModel::Identification() const {
  Bytes d;
  auto put16 = [&d](uint16_t v) { d.push_back(v & 0xFF); d.push_back(v >> 8); };
  auto put32 = [&](uint32_t v) { put16(v & 0xFFFF); put16(v >> 16); };
  put16(TypeDevice);
  put16(VersionDevice);
  put32(IDDevice);
  put32(SerialDevice);
  put16(ConditionDevice);
  return d;
}

void InstrumentModel::PutRam(uint16_t address, const Bytes& data) {
  // Wraps at the end of the image: two bytes put at 0xFFFF land at 0xFFFF and 0. The mask relies
  // on Ram keeping its 65536 bytes.
  for (size_t i = 0; i < data.size(); ++i) Ram[(address + i) & 0xFFFF] = data[i];
}

void InstrumentModel::PutU16(uint16_t address, uint16_t value) {
  PutRam(address, Bytes{static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)});
}

void InstrumentModel::PutU32(uint16_t address, uint32_t value) {
  PutU16(address, static_cast<uint16_t>(value));
  PutU16(static_cast<uint16_t>(address + 2), static_cast<uint16_t>(value >> 16));
}

Reply InstrumentModel::Common(const Request& r) {
  const Bytes& p = r.params;
  auto readRam = [this](uint32_t address, size_t count) {
    Bytes out(count);
    for (size_t i = 0; i < count; ++i) out[i] = Ram[(address + i) & 0xFFFF];
    return out;
  };
  auto tail = [&p](size_t from) {
    return from < p.size() ? Bytes(p.begin() + static_cast<long>(from), p.end()) : Bytes{};
  };
  switch (r.code) {
    case 0x0F:  // identification
      return Reply::Data(Identification());
    case 0x08:  // module count: [master][1][count][address][sum]
      return Reply::Data(Bytes{static_cast<uint8_t>(ModuleCount)});
    case 0x10:  // RAM read: address u16, count
      return Reply::Data(readRam(r.U16(0), r.U8(2)));
    case 0x20: {  // RAM write: address u16, count, data
      const Bytes data = tail(3);
      // The smaller of the announced and the received count is written: count 10 with 4 data bytes
      // stores 4 and is still acknowledged. The flash writes below do the same.
      PutRam(r.U16(0), Bytes(data.begin(), data.begin() + std::min<size_t>(data.size(), r.U8(2))));
      return Reply::Ack(AckByte);
    }
    case 0x30:  // flash read, 16-bit address
      return Reply::Data(Flash.Read(r.U16(0), r.U8(2)));
    case 0x31:  // flash read, 32-bit address
      return Reply::Data(Flash.Read(r.U32(0), r.U8(4)));
    case 0x40: {
      const Bytes data = tail(3);
      Flash.Write(r.U16(0), data.data(), std::min<size_t>(data.size(), r.U8(2)));
      return Reply::Ack(AckByte);
    }
    case 0x41: {
      const Bytes data = tail(5);
      Flash.Write(r.U32(0), data.data(), std::min<size_t>(data.size(), r.U8(4)));
      return Reply::Ack(AckByte);
    }
    case 0x07:  // control sum
      return Reply::Data(Bytes{static_cast<uint8_t>(ControlSum), static_cast<uint8_t>(ControlSum >> 8)});
    case 0x0A: {  // control sum of a flash range: address (3 bytes), count u16
      const uint32_t address = r.U8(0) | (r.U8(1) << 8) | (r.U8(2) << 16);
      const Bytes data = Flash.Read(address, r.U16(3));
      // Unwritten flash counts as 0xFF per byte, so a range of two such bytes sums to 0x01FE.
      const uint16_t sum = FrameSum(data.data(), data.size());
      return Reply::Data(Bytes{static_cast<uint8_t>(sum), static_cast<uint8_t>(sum >> 8)});
    }
    case 0x50:  // password / identification command
      LastPassword = r.U32(0);
      return Reply::Ack(AckByte);
    case 0x51:  // clock
      Clock = tail(0);
      return Reply::Ack(AckByte);
    case 0x53:  // key press
      LastKey = r.U8(0);
      return Reply::Ack(AckByte);
    case 0x54:  // display contents
      return Reply::Data(Display);
    case 0x55:  // erase F149 flash
      FlashF149.Clear();
      return Reply::Ack(AckByte);
    case 0x5A: {  // F149 flash write: count, address u16, data
      const Bytes data = tail(3);
      // The count leads in this command, so the address starts at offset 1; the other write
      // commands put the address first.
      FlashF149.Write(r.U16(1), data.data(), std::min<size_t>(data.size(), r.U8(0)));
      return Reply::Ack(AckByte);
    }
    default:
      return Reply::None();
  }
}

}  // namespace sim
