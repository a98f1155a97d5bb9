/*
 * Scrambles bytes in place with a keystream drawn from a 32-bit key, and hands out the random
 * source for a command. Both directions draw one keystream word for each byte, so a buffer must be
 * undone from its first byte. The installed random source is shared and guarded by one mutex.
 */
#include "link/protocol/K47v5Scrambler.h"

#include <chrono>
#include <memory>
#include <mutex>
#include <random>

namespace k47v5 {

namespace {

class Keystream {
 public:
  explicit Keystream(uint32_t key) : state_(key ^ 0x9E3779B9u) {
    // Xorshift never leaves zero, so key 0x9E3779B9 would otherwise leave the data unchanged.
    if (state_ == 0) state_ = 0x6D2B79F5u;
  }
  uint32_t Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
  }

 private:
  uint32_t state_;
};

uint8_t RotateLeft(uint8_t b, unsigned r) { return static_cast<uint8_t>((b << r) | (b >> ((8 - r) & 7))); }
uint8_t RotateRight(uint8_t b, unsigned r) { return static_cast<uint8_t>((b >> r) | (b << ((8 - r) & 7))); }

std::mutex& SourceMutex() {
  static std::mutex m;
  return m;
}
RandomSource& Installed() {
  static RandomSource source;
  return source;
}

}  // namespace

void Scramble(uint8_t* data, size_t count, uint32_t key) {
  Keystream ks(key);
  for (size_t i = 0; i < count; ++i) {
    const uint32_t w = ks.Next();
    data[i] = RotateLeft(static_cast<uint8_t>(data[i] ^ w), (w >> 8) & 7);
  }
}

void Unscramble(uint8_t* data, size_t count, uint32_t key) {
  Keystream ks(key);
  for (size_t i = 0; i < count; ++i) {
    const uint32_t w = ks.Next();
    // The reverse order of Scramble: rotate back first, then XOR.
    data[i] = static_cast<uint8_t>(RotateRight(data[i], (w >> 8) & 7) ^ w);
  }
}

void SetRandomSource(RandomSource source) {
  std::lock_guard<std::mutex> lock(SourceMutex());
  Installed() = std::move(source);
}

RandomSource CommandRandom() {
  {
    std::lock_guard<std::mutex> lock(SourceMutex());
    if (Installed()) return Installed();
  }
  const auto seed = static_cast<uint32_t>(std::chrono::system_clock::now().time_since_epoch().count());
  // Shared, so copies of the returned function go on with one sequence instead of each repeating
  // it.
  auto engine = std::make_shared<std::mt19937>(seed);
  return [engine] { return static_cast<uint32_t>((*engine)()); };
}

}  // namespace k47v5
