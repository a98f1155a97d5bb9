/*
 * Shows a number with InAdd added and reads the typed number back with OutAdd added. The integer
 * overloads go through ShownSum and ReadSum, which add in 32-bit unsigned arithmetic, and then cut
 * the result to the caller's type; the real ones go through ShowReal and ReadReal in long double.
 * Showing uses setText, so the key filter and the range of TEditDigital do not apply to it.
 */
#include "components/EDAdd.h"

#include <string>

#include "platform/Convert.h"

TEDAdd::TEDAdd(QWidget* parent) : TEditDigital(parent) {}

namespace {

QString Decimal(long long v) { return QString::number(v); }

}  // namespace

// Integer sums wrap in 32 bits, as the machine arithmetic of the offsets did.
uint32_t TEDAdd::ShownSum(int32_t value) const {
  return static_cast<uint32_t>(static_cast<uint32_t>(InAdd) + static_cast<uint32_t>(value));
}

uint32_t TEDAdd::ReadSum() const {
  const int typed = platform::StrToInt(text().toStdString());
  return static_cast<uint32_t>(static_cast<uint32_t>(typed) + static_cast<uint32_t>(OutAdd));
}

long double TEDAdd::ReadReal() const {
  return platform::StrToFloat(text().toStdString()) + static_cast<long double>(OutAdd);
}

void TEDAdd::ShowReal(long double value) {
  const long double shown = value + static_cast<long double>(InAdd);
  setText(QString::fromStdString(FloatDigit > 0 ? platform::FloatToStrFixed(shown, 10, FloatDigit)
                                                : platform::FloatToStr(shown)));
}

// Plain char is signed on some platforms and unsigned on others, hence the cast to signed char
// first. With InAdd 100 a value of 100 sums to 200 and shows as -56.
void TEDAdd::EDValueIn(char value) {
  setText(Decimal(static_cast<int8_t>(ShownSum(static_cast<signed char>(value)))));
}
void TEDAdd::EDValueIn(unsigned char value) {
  setText(Decimal(static_cast<uint8_t>(ShownSum(value))));
}
void TEDAdd::EDValueIn(short value) { setText(Decimal(static_cast<int16_t>(ShownSum(value)))); }
void TEDAdd::EDValueIn(unsigned short value) {
  setText(Decimal(static_cast<uint16_t>(ShownSum(value))));
}
void TEDAdd::EDValueIn(int value) { setText(Decimal(static_cast<int32_t>(ShownSum(value)))); }
// 4000000000 passes through int32_t as -294967296 and the unsigned sum keeps the same bits, so
// with InAdd 0 it shows unchanged.
void TEDAdd::EDValueIn(unsigned int value) {
  setText(Decimal(ShownSum(static_cast<int32_t>(value))));
}
void TEDAdd::EDValueIn(float value) { ShowReal(value); }
void TEDAdd::EDValueIn(double value) { ShowReal(value); }

void TEDAdd::EDValueOut(char* value) const { *value = static_cast<char>(ReadSum()); }
// Keeps the low 8 bits: a typed 300 with OutAdd 0 stores 44.
void TEDAdd::EDValueOut(unsigned char* value) const {
  *value = static_cast<unsigned char>(ReadSum());
}
void TEDAdd::EDValueOut(short* value) const { *value = static_cast<short>(ReadSum()); }
void TEDAdd::EDValueOut(unsigned short* value) const {
  *value = static_cast<unsigned short>(ReadSum());
}
void TEDAdd::EDValueOut(int* value) const { *value = static_cast<int>(ReadSum()); }
void TEDAdd::EDValueOut(unsigned int* value) const { *value = ReadSum(); }
void TEDAdd::EDValueOut(float* value) const { *value = static_cast<float>(ReadReal()); }
void TEDAdd::EDValueOut(double* value) const { *value = static_cast<double>(ReadReal()); }
