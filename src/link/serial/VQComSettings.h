/*
 * Groups the port settings into frame format, buffer sizes with timeouts, and special characters,
 * with defaults that a new object starts from. The driver component is a friend of all three
 * classes and can reach the stored fields without going through the getters. Copy construction and
 * assignment are deleted because a copy would carry another component's back pointer; Assign is
 * the way to transfer values between objects.
 */
#pragma once
// The driver's persistent sub-objects. Each keeps a back pointer to its
// component; while the component's port is open the getters read the device.
#include <cstdint>

#include "link/serial/VQComTypes.h"

class TVQCustomComm;

class TVQCommDataControl {
 public:
  // The owner is held as a plain pointer and is not deleted here, so the component must outlive
  // this object.
  explicit TVQCommDataControl(TVQCustomComm* owner) : owner_(owner) {}
  TVQCommDataControl(const TVQCommDataControl&) = delete;
  TVQCommDataControl& operator=(const TVQCommDataControl&) = delete;

  TDataBits DataBits() const;
  void SetDataBits(TDataBits v);
  TParity Parity() const;
  void SetParity(TParity v);
  TStopBits StopBits() const;
  void SetStopBits(TStopBits v);
  // Copies the values (through the other object's getters).
  void Assign(const TVQCommDataControl& src);

 private:
  friend class TVQCustomComm;
  TVQCustomComm* owner_;
  TDataBits dataBits_ = db8;
  // A new object starts at 8 data bits, odd parity and 1 stop bit; a caller that needs no parity
  // has to set it.
  TParity parity_ = paOdd;
  TStopBits stopBits_ = sb1;
};

class TCommBuffers {
 public:
  explicit TCommBuffers(TVQCustomComm* owner) : owner_(owner) {}
  TCommBuffers(const TCommBuffers&) = delete;
  TCommBuffers& operator=(const TCommBuffers&) = delete;

  // Index 0 input, 1 output; another index gives 65535.
  uint16_t GetSize(int index) const;
  void SetSize(int index, uint16_t v);  // clamped to 128..8192
  uint16_t InputSize() const { return GetSize(0); }
  void SetInputSize(uint16_t v) { SetSize(0, v); }
  uint16_t OutputSize() const { return GetSize(1); }
  void SetOutputSize(uint16_t v) { SetSize(1, v); }
  // Unlike the sizes, the timeouts are stored as given: no clamping, and the getter returns the
  // field even while the port is open.
  uint16_t InputTimeout() const { return inputTimeout_; }
  void SetInputTimeout(uint16_t v) { inputTimeout_ = v; }
  uint16_t OutputTimeout() const { return outputTimeout_; }
  void SetOutputTimeout(uint16_t v) { outputTimeout_ = v; }
  void Assign(const TCommBuffers& src);

 private:
  friend class TVQCustomComm;
  TVQCustomComm* owner_;
  uint16_t inputSize_ = 2048;
  uint16_t outputSize_ = 2048;
  uint16_t inputTimeout_ = 500;
  uint16_t outputTimeout_ = 500;
};

class TCommEventChars {
 public:
  explicit TCommEventChars(TVQCustomComm* owner) : owner_(owner) {}
  TCommEventChars(const TCommEventChars&) = delete;
  TCommEventChars& operator=(const TCommEventChars&) = delete;

  // Index 0 XonChar, 1 XoffChar, 2 EofChar, 3 ErrorChar, 4 EventChar.
  char GetChar(int index) const;
  void SetChar(int index, char v);
  char XonChar() const { return GetChar(0); }
  void SetXonChar(char v) { SetChar(0, v); }
  char XoffChar() const { return GetChar(1); }
  void SetXoffChar(char v) { SetChar(1, v); }
  char EofChar() const { return GetChar(2); }
  void SetEofChar(char v) { SetChar(2, v); }
  char ErrorChar() const { return GetChar(3); }
  void SetErrorChar(char v) { SetChar(3, v); }
  char EventChar() const { return GetChar(4); }
  void SetEventChar(char v) { SetChar(4, v); }
  void Assign(const TCommEventChars& src);

 private:
  friend class TVQCustomComm;
  TVQCustomComm* owner_;
  // Order follows the GetChar index. 17 and 19 are the ASCII codes usual for XON and XOFF, 10 is
  // line feed.
  char chars_[5] = {17, 19, 0, 0, 10};
};
