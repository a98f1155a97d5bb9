#pragma once
// The serial driver's exception and its message texts. Every failure of the
// driver raises EVQDeviceError with the driver's own code; the failed read
// and write chunks add the system's description of its error.
#include <stdexcept>
#include <string>

class EVQDeviceError : public std::runtime_error {
 public:
  EVQDeviceError(const std::string& msg, int code) : std::runtime_error(msg), ErrorCode(code) {}
  int ErrorCode;
};

// The class library's conversion error, raised by the text converters.
class EConvertError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

namespace vqcomerr {
// Message texts by their resource numbers.
inline constexpr const char* SInvalidBaudRate = "'%s' is not a valid baud rate value.";      // 65521
inline constexpr const char* SInvalidFlowControl = "'%s' is not a valid flow control value.";  // 65522
inline constexpr const char* SInvalidDataBits = "'%s' is not a valid data bits value.";      // 65523
inline constexpr const char* SInvalidParity = "'%s' is not a valid parity value.";           // 65524
inline constexpr const char* SInvalidStopBits = "'%s' is not a valid stop bits value.";      // 65525
inline constexpr const char* SDOpenError = "Не возможно открыть устройство %s";               // 65526
inline constexpr const char* SCommOpened = "Устройство уже открыто.";                         // 65527
inline constexpr const char* SCommClosed = "Устройство не открыто.";                          // 65528
inline constexpr const char* SInvalidDCB = "Не возможно обновить контрольный блок устройства.";  // 65529
inline constexpr const char* SInvalidIOSize = "Не возможно обновить буфер в.в.";              // 65530
inline constexpr const char* SLockedSend = "Устройство закрыто. Не возможно произвести запись.";  // 65531
inline constexpr const char* SLockedRead = "Устройство закрыто. Не возможно произвести чтение.";  // 65532
inline constexpr const char* SNoCommandState = "Не существующая команда модема .";           // 65533
inline constexpr const char* SEnumFailed = "Порт потерпел не удачу .";                        // 65534
inline constexpr const char* SReadError = "Не способен считать из порта.";                    // 65535
inline constexpr const char* SSendError = "Не способен записать в порт.";                     // 65504

// Driver error codes.
inline constexpr int ecClosed = 1;
inline constexpr int ecOpened = 2;
inline constexpr int ecDCB = 3;
inline constexpr int ecLocked = 5;
inline constexpr int ecIOSize = 6;
inline constexpr int ecNoCommandState = 7;
inline constexpr int ecRead = 10;
inline constexpr int ecSend = 11;
inline constexpr int ecOpen = 65535;

// Replaces the first "%s" of fmt with arg.
std::string Format(const char* fmt, const std::string& arg);
}  // namespace vqcomerr

// Both raise EVQDeviceError and never return. The system form appends
// " (<description>)", the system's text for the last system error (errno;
// nothing when there is none): there is no Windows error code to give.
[[noreturn]] void VQCommError(const std::string& msg, int code);
[[noreturn]] void VQCommWin32Error(const std::string& msg, int code);
[[noreturn]] void VQCommWin32Error(const std::string& msg, int code, int sysError);
