#pragma once
// Digit edit with a pair of offsets: InAdd is added to a value before it is
// shown, OutAdd to the typed number when it is read back.
#include <cstdint>

#include "components/EditDigital.h"

enum TAddType { addChar, addUChar, addShort, addUShort, addInt, addUInt };

class TEDAdd : public TEditDigital {
  Q_OBJECT

 public:
  explicit TEDAdd(QWidget* parent = nullptr);

  int64_t InAdd = 0;
  int64_t OutAdd = 0;
  int32_t FloatDigit = 0;     // decimals of a shown real; 0 = general format
  TAddType AddType = addChar;  // stored only

  // Integers: the low 32 bits of InAdd plus the value, cut to the type's
  // width. Reals: value + InAdd in fixed notation with FloatDigit decimals,
  // or the general format when FloatDigit is 0.
  void EDValueIn(char value);
  void EDValueIn(unsigned char value);
  void EDValueIn(short value);
  void EDValueIn(unsigned short value);
  void EDValueIn(int value);
  void EDValueIn(unsigned int value);
  void EDValueIn(float value);
  void EDValueIn(double value);

  // The number of the text plus OutAdd, cut to the type. Raises
  // platform::EConvertError on a text that is not a number and then stores
  // nothing.
  void EDValueOut(char* value) const;
  void EDValueOut(unsigned char* value) const;
  void EDValueOut(short* value) const;
  void EDValueOut(unsigned short* value) const;
  void EDValueOut(int* value) const;
  void EDValueOut(unsigned int* value) const;
  void EDValueOut(float* value) const;
  void EDValueOut(double* value) const;

 private:
  uint32_t ShownSum(int32_t value) const;
  uint32_t ReadSum() const;
  long double ReadReal() const;
  void ShowReal(long double value);
};
