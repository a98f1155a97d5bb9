/*
 * Fills flash and RAM with bytes computed from their addresses, so a test can work out what a read
 * must return. Archive rings are written over that image later, and the archive read uses the same
 * list of rings to convert records to the width asked for. The signal commands share one FIFO,
 * which a capture refills and reads drain. A code the model does not take itself normally yields
 * no reply.
 */
#include "sim/R80MeterModel.h"

#include "sim/R80LoggerModel.h"

namespace sim {

namespace {

// Default flash areas of the meter's map (entries 2, 26, 27, 28, 30, 174,
// 175, 176, 177) and the bytes each one spans.
constexpr uint32_t kPointerTable = 16;
constexpr uint32_t kEditCheck = 8192;
constexpr uint32_t kDaySum = 8448;
constexpr uint32_t kAllSum = 9472;
constexpr uint32_t kCounters = 10496;
constexpr uint32_t kErrorLog = 468328;
constexpr uint32_t kEditLog = 476248;
constexpr uint32_t kErrorLog2618 = 872448;
constexpr uint32_t kEditLog2618 = 917504;
// 6176 bytes, so the area from 468328 ends at 474504, before kEditLog.
constexpr size_t kErrorLogBytes = 1376 + 800 * 6;  // up to the end of the V2 module logs
constexpr size_t kEditLogBytes = 16 + 288 * 8;

// RAM blocks at the pointer-table words and their sizes.
constexpr struct {
  int word;
  size_t bytes;
} kRamBlocks[] = {{2, 24}, {3, 16}, {6, 152}, {10, 248}, {14, 32}, {15, 48}, {16, 16}};

}  // namespace

R80MeterModel::R80MeterModel(uint16_t typeDevice, uint8_t netAddress) : InstrumentModel(typeDevice, netAddress) {
  Bytes table;
  for (int i = 0; i < 47; ++i) {
    table.push_back(PointerWord(i) & 0xFF);
    table.push_back(PointerWord(i) >> 8);
  }
  Flash.Write(kPointerTable, table);
  SetCounters(1500, 600);
  FillFlashPattern(kEditCheck, 28);
  FillFlashPattern(kDaySum, 328);
  FillFlashPattern(kAllSum, 560);
  FillFlashPattern(kErrorLog, kErrorLogBytes);
  FillFlashPattern(kEditLog, kEditLogBytes);
  FillFlashPattern(kErrorLog2618, kErrorLogBytes);
  FillFlashPattern(kEditLog2618, kEditLogBytes);
  for (const auto& block : kRamBlocks) FillRamPattern(PointerWord(block.word), block.bytes);
  for (int i = 0; i < 100; ++i) Signal.push_back(uint8_t(0x40 + i));
}

uint8_t R80MeterModel::PatternByte(uint32_t address) {
  // The shifted terms keep the pattern from repeating every 256 bytes: address 0 gives 11, address
  // 256 gives 85.
  return uint8_t((address ^ (address >> 7) ^ (address >> 13)) * 37 + 11);
}

void R80MeterModel::FillFlashPattern(uint32_t address, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const uint8_t b = PatternByte(uint32_t(address + i));
    Flash.Write(uint32_t(address + i), &b, 1);
  }
}

void R80MeterModel::FillRamPattern(uint16_t address, size_t count) {
  for (size_t i = 0; i < count && address + i < Ram.size(); ++i) Ram[address + i] = PatternByte(uint32_t(address + i));
}

void R80MeterModel::SetCounters(uint32_t hour, uint32_t day) {
  // Bytes 0 to 3 stay zero; an hour count of 1500 goes into bytes 4 to 7 as DC 05 00 00.
  Bytes d(12, 0);
  for (int i = 0; i < 4; ++i) {
    d[4 + i] = uint8_t(hour >> (8 * i));
    d[8 + i] = uint8_t(day >> (8 * i));
  }
  Flash.Write(kCounters, d);
}

void R80MeterModel::AddRing(const Ring& ring, const RecordValues& value) {
  // Tests add rings to a meter the simulator already runs.
  std::lock_guard<std::recursive_mutex> lock(Mutex);
  rings_.push_back(ring);
  // Older records would only be overwritten, so they are skipped: counter 1500 with capacity 1080
  // starts at record 420 in slot 420 and ends with record 1499 in slot 419. With capacity 0 the
  // loop never runs, so the modulo is not reached.
  const uint32_t first = ring.counter > ring.capacity ? ring.counter - ring.capacity : 0;
  for (uint32_t r = first; r < ring.counter; ++r) {
    const uint64_t v = value ? value(r) : RecordValue(r);
    Bytes d(ring.storedWidth);
    for (uint32_t i = 0; i < ring.storedWidth; ++i) d[i] = i < 8 ? uint8_t(v >> (8 * i)) : 0;
    Flash.Write(ring.base + (r % ring.capacity) * ring.storedWidth, d);
  }
}

// 0x90: [address u32][length][output width]. Inside a known ring each stored
// record is widened or narrowed to the output width; elsewhere the flash
// bytes go out as they are.
Reply R80MeterModel::ArchiveRead(const Request& request) {
  const uint32_t address = request.U32(0);
  const uint8_t length = request.U8(4);
  const uint8_t out = request.U8(5);
  for (const Ring& ring : rings_) {
    const uint32_t end = ring.base + ring.capacity * ring.storedWidth;
    // Only the start address is checked; records past the ring's end are not wrapped to its start.
    // A zero output width goes to the raw read, which also avoids the division below.
    if (address < ring.base || address >= end || out == 0) continue;
    Bytes data;
    // Counts by output width but steps by stored width: length 240 at width 8 takes 30 records,
    // 120 bytes of 4-byte slots.
    for (uint32_t i = 0; i < length / out; ++i) {
      const uint32_t at = address + i * ring.storedWidth;
      const Bytes stored = Flash.Read(at, ring.storedWidth);
      uint64_t v = 0;
      for (uint32_t k = 0; k < ring.storedWidth && k < 8; ++k) v |= uint64_t(stored[k]) << (8 * k);
      for (uint32_t k = 0; k < out; ++k) data.push_back(k < 8 ? uint8_t(v >> (8 * k)) : 0);
    }
    return Reply::Data(data);
  }
  return Reply::Data(Flash.Read(address, length));
}

std::optional<Reply> R80MeterModel::Handle(const Request& request) {
  std::optional<Reply> reply = Own(request);
  const bool read = request.code == 0x10 || request.code == 0x31 || request.code == 0x82 || request.code == 0x90;
  if (ExtraAnswerBytes <= 0 || !read) return reply;
  // Own does not take 0x10 and 0x31, so their answer is fetched here to be lengthened.
  if (!reply) reply = Common(request);
  if (reply->kind == Reply::kData)
    for (int i = 0; i < ExtraAnswerBytes && reply->bytes.size() < 252; ++i) reply->bytes.push_back(0xEE);
  return reply;
}

std::optional<Reply> R80MeterModel::Own(const Request& request) {
  switch (request.code) {
    case 0x90:
      return ArchiveRead(request);
    case 0x91:
      return Reply::Data(request.params);
    case 0x81:  // capture the signal into the FIFO
      fifo_.assign(Signal.begin(), Signal.end());
      return Reply::Ack(AckByte);
    case 0x82: {  // the next bytes of the FIFO, whatever the address
      Bytes d;
      // A 100-byte signal read 64 bytes at a time gives 64, then 36, then empty answers.
      for (uint8_t n = request.U8(2); n > 0 && !fifo_.empty(); --n) {
        d.push_back(fifo_.front());
        fifo_.pop_front();
      }
      return Reply::Data(d);
    }
    case 0x83:
      fifo_.clear();
      return Reply::Ack(AckByte);
    case 0x86:
      if (request.params.empty()) return Reply::Data(PressData);
      return Reply::Ack(AckByte);
    case 0x80:
    case 0x84:
    case 0x85:
    case 0x87:
    case 0x88:
    case 0x89:
    case 0x8A:
      return Reply::Ack(AckByte);
    default:
      return std::nullopt;
  }
}

std::unique_ptr<InstrumentModel> MakeR80Model(uint16_t typeDevice, uint8_t netAddress) {
  switch (typeDevice >> 8) {
    case 0x10:
    case 0x14:
    case 0x18:
    case 0x19:
    case 0x1A: {
      auto meter = std::make_unique<R80MeterModel>(typeDevice, netAddress);
      // The ring counters repeat the 1500 and 600 the constructor stored, since AddRing does not
      // write them to flash.
      meter->AddRing({31680, 1080, 4, 1500});
      meter->AddRing({280896, 550, 4, 600});
      return meter;
    }
    case 0x11:
    case 0x15: {
      auto logger = std::make_unique<R80LoggerModel>(typeDevice, netAddress);
      R80LoggerModel::Module module;
      // The image ends at 68624 (offset 0x0C00 plus 16 bytes), clear of the areas the meter
      // constructor filled.
      module.pFlash = 0x10000;
      logger->AddModule(module);
      return logger;
    }
    default:
      return nullptr;
  }
}

}  // namespace sim
