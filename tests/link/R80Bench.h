#pragma once
// An R80 protocol object talking to a simulated instrument over a
// pseudo-terminal, with what the tests need to check the wire and the
// images: the request frames as the instrument received them, the bytes of
// its memory, and the caller's own OnReceiveExecuted (which every transfer
// must leave silent and put back).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "link/LinkTestSupport.h"
#include "link/NewDevCom.h"
#include "sim/InstrumentModel.h"
#include "sim/PtyDevice.h"
#include "sim/R80MeterModel.h"

namespace r80test {

using Bytes = std::vector<uint8_t>;

inline Bytes Request(uint8_t code, const Bytes& params, uint8_t slave = 7) {
  return sim::BuildRequest(slave, code, params, 0xF0);
}
inline Bytes Le32(uint32_t v) { return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}; }
inline Bytes FlashRead(uint32_t address, uint8_t count, uint8_t slave = 7) {
  Bytes p = Le32(address);
  p.push_back(count);
  return Request(0x31, p, slave);
}
inline Bytes RamRead(uint16_t address, uint8_t count) {
  return Request(0x10, {uint8_t(address), uint8_t(address >> 8), count});
}
inline Bytes ArchiveRead(uint32_t address, uint8_t length, uint8_t width) {
  Bytes p = Le32(address);
  p.push_back(length);
  p.push_back(width);
  return Request(0x90, p);
}
inline Bytes Bytes_(const void* p, size_t n) {
  const auto* b = static_cast<const uint8_t*>(p);
  return Bytes(b, b + n);
}

template <class Proto, class Model = sim::R80MeterModel>
class Bench {
 public:
  explicit Bench(std::shared_ptr<Model> m = std::make_shared<Model>()) : model(m), dev(m) {
    link.SetCommNet(dev.Path());
    link.SetOpen(true);
    proto.SetDeviceComm(&link);
    proto.NullByteEnabled = false;
    proto.SetTimeOut(1000);
    proto.SetTimePackage(1);
    proto.OnReceiveExecuted = [this](int16_t n, char* b) { callerAnswers.emplace_back(b, b + n); };
  }
  ~Bench() { link.SetOpen(false); }

  std::vector<Bytes> Requests() { return dev.Slave().Frames(sim::LogEntry::kFromMaster); }
  size_t RequestCount() { return dev.Slave().Count(sim::LogEntry::kFromMaster); }
  static bool Wait(const std::function<bool()>& cond, int ms = 10000) { return linktest::WaitUntil(cond, ms); }
  Bytes Flash(uint32_t address, size_t count) {
    std::lock_guard<std::recursive_mutex> lock(model->Mutex);
    return model->Flash.Read(address, count);
  }
  Bytes Ram(uint16_t address, size_t count) {
    std::lock_guard<std::recursive_mutex> lock(model->Mutex);
    return Bytes(model->Ram.begin() + address, model->Ram.begin() + address + count);
  }
  // The caller's handler was silent and is in place again: a plain read
  // reaches it.
  void ExpectCallerHandlerBack() {
    EXPECT_TRUE(callerAnswers.empty()) << "the caller's handler heard a transfer";
    const size_t before = callerAnswers.size();
    proto.ReadRAM(0, 1);
    EXPECT_TRUE(Wait([&] { return callerAnswers.size() > before; })) << "the caller's handler is not back";
  }

  std::shared_ptr<Model> model;
  sim::PtyDevice dev;
  TNewDevCom link;
  Proto proto;
  std::vector<Bytes> callerAnswers;
};

}  // namespace r80test
