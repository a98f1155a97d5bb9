#pragma once
// Event and mode types shared by the device link and the frame protocol.
// Events are std::function members named as the components name them; a
// plain notify event passes the object that raised it as Sender.
#include <cstdint>
#include <functional>
#include <string>

// A plain notify event (Sender = the object that raised it).
using TNotifyEvent = std::function<void(void* Sender)>;

// How the link cuts the received byte stream into units.
enum TReceiveType : uint8_t {
  rtChar = 0,
  rtShort = 1,
  rtLong = 2,
  rtFloat = 3,
  rtPacket = 4,
  rtAll = 5,
};

// Parity applied when the link opens its port.
enum TProtocolType : uint8_t {
  ptQZ = 0,   // no parity
  ptMOD = 1,  // odd parity
};

using TReceiveChar = std::function<void(char Data)>;
using TReceiveShort = std::function<void(int16_t Data)>;
using TReceiveLong = std::function<void(int32_t Data)>;
using TReceiveFloat = std::function<void(float Data)>;
// Data points at the first byte of the packet inside the link's buffer; it is
// valid only during the call.
using TReceivePacket = std::function<void(uint8_t* Data)>;
// Buf holds Size bytes followed by a zero byte; valid only during the call.
using TAllReceive = std::function<void(uint8_t* Buf, int32_t Size)>;
// The port failed under an exchange (a write or read refused, the device
// gone); Reason is the driver's message with the system's reason.
using TPortErrorEvent = std::function<void(const std::string& Reason)>;
