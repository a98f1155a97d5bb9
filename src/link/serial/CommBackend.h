#pragma once
// The seam between the serial driver and the operating system. The driver
// speaks in the terms of a device control block and modem-status bits; a
// backend maps them to a device. TTermiosBackend serves real serial ports and
// pseudo-terminals; tests put a backend with scripted modem lines in its place.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <sys/types.h>

// The device control block as the driver builds it.
struct TCommDCB {
  uint32_t BaudRate = 9600;
  uint32_t Flags = 0;  // fBinary 0x0001, fParity 0x0002, CTS out 0x0004, DSR out 0x0008,
                       // DTR control bits 4-5, DSR sens. 0x0040, TX cont. 0x0080,
                       // XON/XOFF out 0x0100 / in 0x0200, error char 0x0400,
                       // discard null 0x0800, RTS control bits 12-13, abort 0x4000
  uint16_t XonLim = 0;
  uint16_t XoffLim = 0;
  uint8_t ByteSize = 8;
  uint8_t Parity = 0;    // 0 none, 1 odd, 2 even, 3 mark, 4 space
  uint8_t StopBits = 0;  // 0 one, 1 one and a half, 2 two
  char XonChar = 17;
  char XoffChar = 19;
  char ErrorChar = 0;
  char EofChar = 0;
  char EvtChar = 10;
};

// Modem-status bits, as the modem-status word reports them.
inline constexpr uint32_t MS_CTS_ON = 0x10;
inline constexpr uint32_t MS_DSR_ON = 0x20;
inline constexpr uint32_t MS_RING_ON = 0x40;
inline constexpr uint32_t MS_RLSD_ON = 0x80;

// Highest-speed words of the comm properties (one bit per speed).
inline constexpr uint32_t BAUD_075 = 0x00000001;
inline constexpr uint32_t BAUD_110 = 0x00000002;
inline constexpr uint32_t BAUD_134_5 = 0x00000004;
inline constexpr uint32_t BAUD_150 = 0x00000008;
inline constexpr uint32_t BAUD_300 = 0x00000010;
inline constexpr uint32_t BAUD_600 = 0x00000020;
inline constexpr uint32_t BAUD_1200 = 0x00000040;
inline constexpr uint32_t BAUD_1800 = 0x00000080;
inline constexpr uint32_t BAUD_2400 = 0x00000100;
inline constexpr uint32_t BAUD_4800 = 0x00000200;
inline constexpr uint32_t BAUD_7200 = 0x00000400;
inline constexpr uint32_t BAUD_9600 = 0x00000800;
inline constexpr uint32_t BAUD_14400 = 0x00001000;
inline constexpr uint32_t BAUD_19200 = 0x00002000;
inline constexpr uint32_t BAUD_38400 = 0x00004000;
inline constexpr uint32_t BAUD_56K = 0x00008000;
inline constexpr uint32_t BAUD_128K = 0x00010000;
inline constexpr uint32_t BAUD_115200 = 0x00020000;
inline constexpr uint32_t BAUD_57600 = 0x00040000;
inline constexpr uint32_t BAUD_USER = 0x10000000;

// Line functions of the escape call.
enum TCommEscape : int {
  ceSetXoff = 1, ceSetXon = 2, ceSetRts = 3, ceClrRts = 4, ceSetDtr = 5, ceClrDtr = 6,
  ceSetBreak = 8, ceClrBreak = 9
};

// Result of a modem-line operation: a pseudo-terminal has no lines.
enum class TLineResult { Done, NotSupported, Failed };

class TCommBackend {
 public:
  virtual ~TCommBackend() = default;

  // Opens the device exclusively and non-blocking; 0 or an errno value.
  // A serial line must be a terminal; a printer port (lineless) may be any
  // device, whose line is then left alone.
  virtual int Open(const std::string& path, bool lineless) = 0;
  virtual void Close() = 0;
  virtual bool IsOpen() const = 0;
  // The descriptor the event thread waits on for input (-1: none).
  virtual int Fd() const = 0;
  // An extra descriptor that becomes readable when the modem lines changed
  // (-1: none; the event thread then polls the lines when they are supported).
  virtual int LineNotifyFd() const { return -1; }
  virtual void DrainLineNotify() {}

  // Non-blocking transfers: bytes moved, 0 when nothing could move, -1 with
  // errno on failure.
  virtual ssize_t Read(void* buf, size_t count) = 0;
  virtual ssize_t Write(const void* buf, size_t count) = 0;
  // Waits up to ms for input (or room for output); returns at once on data.
  virtual void WaitIO(bool output, int ms) = 0;

  virtual uint32_t InQueue() = 0;
  virtual uint32_t OutQueue() = 0;
  virtual bool Purge(bool input, bool output) = 0;

  virtual bool SetState(const TCommDCB& dcb) = 0;
  virtual bool GetState(TCommDCB& dcb) = 0;
  // Queue sizes (kept and reported; the tty layer sizes its own buffers).
  virtual bool SetupQueues(uint32_t in, uint32_t out) = 0;
  virtual void QueueSizes(uint32_t& in, uint32_t& out) = 0;
  // Highest speed as the comm-properties word gives it.
  virtual uint32_t MaxBaud() = 0;
  // Comm-status word (hold bits); 0 when the device reports none.
  virtual uint32_t StatusBits() { return 0; }

  // Running counts of received breaks and of line errors (framing, overrun,
  // parity); a change raises deBreak or deError.
  virtual TLineResult LineErrorCounts(uint32_t& breaks, uint32_t& errors) {
    breaks = errors = 0;
    return TLineResult::NotSupported;
  }
  virtual TLineResult ModemStatus(uint32_t& bits) = 0;
  virtual TLineResult Escape(TCommEscape fn) = 0;
};

