#pragma once
// The keyed scrambler of the firmware 5.xx settings command, and the random
// source that fills the command's free bytes.
//
// The scrambler is ours: a byte-wise keystream (xorshift32 seeded from the
// key) XORed into each byte, which is then rotated by three bits of the same
// keystream word. Unscramble undoes it with the same key.
#include <cstddef>
#include <cstdint>
#include <functional>

namespace k47v5 {

void Scramble(uint8_t* data, size_t count, uint32_t key);
void Unscramble(uint8_t* data, size_t count, uint32_t key);

// The random numbers of the command. By default a generator seeded from the
// current time for each command; tests install a fixed source (an empty
// function puts the default back).
using RandomSource = std::function<uint32_t()>;
void SetRandomSource(RandomSource source);
// A new generator for one command: the installed source, or a time-seeded one.
RandomSource CommandRandom();

// The range of the command's random 16-bit number.
constexpr uint16_t kRandomWordLimit = 1000;  // 0..999

}  // namespace k47v5
