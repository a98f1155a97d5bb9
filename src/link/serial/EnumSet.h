/*
 * Holds a set of enumeration members in one word of type Bits, where + is union, * intersection
 * and - difference. The ordinals must lie below the bit width of Bits: with uint16_t, ordinal 3 is
 * 0x0008, while ordinal 16 would be cut off by the cast.
 */
#pragma once
// A small set of enumeration members, stored as bits by ordinal, as the class
// library's sets are: TSet<TDeviceEvent, uint16_t>{deChar, deFlag}.
#include <cstdint>
#include <initializer_list>

template <class E, class Bits>
class TSet {
 public:
  constexpr TSet() = default;
  constexpr TSet(std::initializer_list<E> items) {
    for (E e : items) bits_ = static_cast<Bits>(bits_ | Bit(e));
  }
  // Bits beyond the width of Bits are dropped; the others are kept even if no member has that
  // ordinal.
  static constexpr TSet FromBits(uint64_t raw) {
    TSet s;
    s.bits_ = static_cast<Bits>(raw);
    return s;
  }
  constexpr Bits Raw() const { return bits_; }
  constexpr bool Contains(E e) const { return (bits_ & Bit(e)) != 0; }
  constexpr bool Empty() const { return bits_ == 0; }
  constexpr void Include(E e) { bits_ = static_cast<Bits>(bits_ | Bit(e)); }
  constexpr void Exclude(E e) { bits_ = static_cast<Bits>(bits_ & ~Bit(e)); }
  constexpr TSet operator+(TSet o) const { return FromBits(bits_ | o.bits_); }
  constexpr TSet operator*(TSet o) const { return FromBits(bits_ & o.bits_); }
  constexpr TSet operator-(TSet o) const { return FromBits(bits_ & ~o.bits_); }
  constexpr bool operator==(const TSet&) const = default;

 private:
  static constexpr Bits Bit(E e) { return static_cast<Bits>(Bits(1) << static_cast<int>(e)); }
  Bits bits_ = 0;
};
