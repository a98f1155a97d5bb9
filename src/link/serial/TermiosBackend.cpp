/*
 * Works one descriptor: a serial line, a pseudo-terminal or, when the caller allows it, a device
 * without line settings. Open locks it and puts a terminal into raw mode; SetState then programs
 * speed and framing from a control block and remembers that block, and GetState merges it with
 * what the driver reports. The descriptor is non-blocking, so waiting is left to WaitIO. fd_ is -1
 * while closed; Read and Write pass it on unchecked.
 */
#include "link/serial/TermiosBackend.h"

#include <asm/ioctls.h>
#include <asm/termbits.h>
#include <cerrno>
#include <fcntl.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

// Reads errno, so it has to be called straight after the ioctl that failed.
TLineResult LineError() {
  return (errno == ENOTTY || errno == EINVAL) ? TLineResult::NotSupported : TLineResult::Failed;
}

tcflag_t SizeFlag(uint8_t byteSize) {
  switch (byteSize) {
    case 4:  // no four-bit frames on Linux: kept in the block, sent as five
    case 5: return CS5;
    case 6: return CS6;
    case 7: return CS7;
    default: return CS8;
  }
}

uint8_t SizeFromFlag(tcflag_t f) {
  switch (f & CSIZE) {
    case CS5: return 5;
    case CS6: return 6;
    case CS7: return 7;
    default: return 8;
  }
}

}  // namespace

TTermiosBackend::~TTermiosBackend() { Close(); }

int TTermiosBackend::Open(const std::string& path, bool lineless) {
  Close();
  // O_NOCTTY keeps the port from becoming the process's controlling terminal, and O_NONBLOCK keeps
  // the open from waiting for a carrier.
  int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return errno;
  const bool terminal = ::isatty(fd);
  if (!terminal && !lineless) {
    ::close(fd);
    return ENOTTY;
  }
  // Exclusive: no second open through the tty layer, and none of ours.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // Taken before the close below, which may change errno. A lock held elsewhere is reported as
    // EBUSY, the same as a busy device.
    int e = errno == EWOULDBLOCK ? EBUSY : errno;
    ::close(fd);
    return e;
  }
  if (!terminal) {  // a printer device or a file: nothing to set up
    fd_ = fd;
    haveStored_ = false;
    return 0;
  }
  ::ioctl(fd, TIOCEXCL);
  struct termios2 t {};
  if (::ioctl(fd, TCGETS2, &t) == 0) {
    // Raw mode: no line editing, no translation, no signals, no echo.
    t.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF |
                   IXANY | INPCK | IUCLC | IMAXBEL);
    t.c_oflag &= ~OPOST;
    t.c_lflag &= ~(ECHO | ECHONL | ECHOE | ECHOK | ICANON | ISIG | IEXTEN);
    // CLOCAL makes the driver ignore the carrier line, so a cable without it still works; CREAD
    // turns the receiver on.
    t.c_cflag |= CREAD | CLOCAL;
    // With both at zero a read returns at once, so a count of 0 means no data yet and not the end
    // of input.
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    ::ioctl(fd, TCSETS2, &t);
  }
  fd_ = fd;
  // The block remembered for an earlier port must not show up in GetState for this one.
  haveStored_ = false;
  return 0;
}

void TTermiosBackend::Close() {
  // Makes a repeated call harmless: Open and the destructor both call Close whatever the state.
  if (fd_ >= 0) {
    ::ioctl(fd_, TIOCNXCL);
    ::flock(fd_, LOCK_UN);
    ::close(fd_);
    fd_ = -1;
  }
}

ssize_t TTermiosBackend::Read(void* buf, size_t count) {
  ssize_t n;
  do n = ::read(fd_, buf, count);
  while (n < 0 && errno == EINTR);
  // EIO (the device is gone) is a failure like any other: the caller reports
  // it with the system's reason.
  if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return 0;
  return n;
}

ssize_t TTermiosBackend::Write(const void* buf, size_t count) {
  ssize_t n;
  do n = ::write(fd_, buf, count);
  while (n < 0 && errno == EINTR);
  // A full output queue counts as zero bytes written, so the caller can wait and try again; a
  // negative result is left for real failures, with errno still set.
  if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return 0;
  return n;
}

void TTermiosBackend::WaitIO(bool output, int ms) {
  if (fd_ < 0 || ms <= 0) return;
  pollfd p{fd_, static_cast<short>(output ? POLLOUT : POLLIN), 0};
  ::poll(&p, 1, ms);
}

uint32_t TTermiosBackend::InQueue() {
  int n = 0;
  // A closed port and a failed query both read as an empty queue.
  if (fd_ < 0 || ::ioctl(fd_, FIONREAD, &n) != 0 || n < 0) return 0;
  return static_cast<uint32_t>(n);
}

uint32_t TTermiosBackend::OutQueue() {
  int n = 0;
  if (fd_ < 0 || ::ioctl(fd_, TIOCOUTQ, &n) != 0 || n < 0) return 0;
  return static_cast<uint32_t>(n);
}

bool TTermiosBackend::Purge(bool input, bool output) {
  if (fd_ < 0) return false;
  int what = input && output ? TCIOFLUSH : input ? TCIFLUSH : TCOFLUSH;
  return ::ioctl(fd_, TCFLSH, what) == 0;
}

bool TTermiosBackend::SetState(const TCommDCB& dcb) {
  if (fd_ < 0 || dcb.BaudRate == 0) return false;
  struct termios2 t {};
  if (::ioctl(fd_, TCGETS2, &t) != 0) return false;
  // The lines below only set bits, so each field the block governs is cleared first; otherwise old
  // parity would survive a change to none.
  t.c_cflag &= ~(CBAUD | CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
  // BOTHER makes the kernel take the speed as a plain number from c_ispeed and c_ospeed, so rates
  // without a B constant can be asked for.
  t.c_cflag |= BOTHER | SizeFlag(dcb.ByteSize) | CREAD | CLOCAL;
  t.c_ispeed = t.c_ospeed = dcb.BaudRate;
  t.c_iflag &= ~(IXON | IXOFF | INPCK | IGNPAR);
  // 1 is odd, 2 even, 3 mark and 4 space. CMSPAR fixes the parity bit, and PARODD then chooses 1
  // (mark) over 0 (space).
  switch (dcb.Parity) {
    case 1: t.c_cflag |= PARENB | PARODD; break;
    case 2: t.c_cflag |= PARENB; break;
    case 3: t.c_cflag |= PARENB | CMSPAR | PARODD; break;
    case 4: t.c_cflag |= PARENB | CMSPAR; break;
    default: break;
  }
  if (dcb.Flags & 0x0002) t.c_iflag |= INPCK;
  if (dcb.StopBits != 0) t.c_cflag |= CSTOPB;
  if (dcb.Flags & 0x0004) t.c_cflag |= CRTSCTS;
  if (dcb.Flags & 0x0100) t.c_iflag |= IXON;
  if (dcb.Flags & 0x0200) t.c_iflag |= IXOFF;
  t.c_cc[VSTART] = static_cast<cc_t>(dcb.XonChar);
  t.c_cc[VSTOP] = static_cast<cc_t>(dcb.XoffChar);
  if (::ioctl(fd_, TCSETS2, &t) != 0) return false;
  // Remembered only once the driver has taken the settings; after a refusal GetState goes on with
  // the earlier block.
  stored_ = dcb;
  stored_.Flags |= 0x0001;  // binary mode is the only mode a port has
  haveStored_ = true;
  // The outcome of the line calls is not looked at, so a pseudo-terminal without DTR and RTS still
  // passes SetState.
  ApplyLineControls(dcb);
  return true;
}

void TTermiosBackend::ApplyLineControls(const TCommDCB& dcb) {
  // Control 0 holds the line low, 1 holds it high; handshake and toggle are
  // left to the driver (kept in the block only).
  unsigned dtr = (dcb.Flags >> 4) & 3, rts = (dcb.Flags >> 12) & 3;
  // Flags 0x0000 give 0 in both fields and drop both lines; 0x0010 gives a DTR field of 1 and
  // raises DTR.
  if (dtr <= 1) Escape(dtr ? ceSetDtr : ceClrDtr);
  // Under CTS flow control the driver moves RTS itself, so no fixed level is forced on it.
  if (rts <= 1 && !(dcb.Flags & 0x0004)) Escape(rts ? ceSetRts : ceClrRts);
}

bool TTermiosBackend::GetState(TCommDCB& dcb) {
  if (fd_ < 0) return false;
  struct termios2 t {};
  if (::ioctl(fd_, TCGETS2, &t) != 0) return false;
  TCommDCB d = haveStored_ ? stored_ : TCommDCB{};
  d.BaudRate = t.c_ospeed;
  uint8_t size = SizeFromFlag(t.c_cflag);
  // The remembered size stays while it maps to the flag in force: a stored 4 was sent as CS5, so 4
  // is reported and not 5.
  if (!(haveStored_ && SizeFlag(stored_.ByteSize) == (t.c_cflag & CSIZE))) d.ByteSize = size;
  uint8_t parity = 0;
  if (t.c_cflag & PARENB) {
    if (t.c_cflag & CMSPAR) parity = (t.c_cflag & PARODD) ? 3 : 4;
    else parity = (t.c_cflag & PARODD) ? 1 : 2;
  }
  d.Parity = parity;
  bool two = (t.c_cflag & CSTOPB) != 0;
  // Likewise a stored 1 (one and a half) stays while CSTOPB is set; without a matching block the
  // answer is 2 or 0.
  if (!(haveStored_ && (stored_.StopBits != 0) == two)) d.StopBits = two ? 2 : 0;
  if (!haveStored_) {
    d.Flags = 0x0001;
    // Together with 0x0001 this makes 0x3005, the value TVQCustomComm::FlowControl knows as fcCTS.
    // IXON and IXOFF together make its 0x0301.
    if (t.c_cflag & CRTSCTS) d.Flags |= 0x3004;
    if (t.c_iflag & IXON) d.Flags |= 0x0100;
    if (t.c_iflag & IXOFF) d.Flags |= 0x0200;
    d.XonChar = static_cast<char>(t.c_cc[VSTART]);
    d.XoffChar = static_cast<char>(t.c_cc[VSTOP]);
  }
  dcb = d;
  return true;
}

bool TTermiosBackend::SetupQueues(uint32_t in, uint32_t out) {
  if (fd_ < 0) return false;
  // The sizes are only remembered for QueueSizes; the kernel's own queues are not resized.
  inSize_ = in;
  outSize_ = out;
  return true;
}

void TTermiosBackend::QueueSizes(uint32_t& in, uint32_t& out) {
  in = inSize_;
  out = outSize_;
}

uint32_t TTermiosBackend::MaxBaud() { return BAUD_USER; }

TLineResult TTermiosBackend::LineErrorCounts(uint32_t& breaks, uint32_t& errors) {
  breaks = errors = 0;
  if (fd_ < 0) return TLineResult::Failed;
  serial_icounter_struct c {};
  if (::ioctl(fd_, TIOCGICOUNT, &c) != 0) return LineError();
  // These are the driver's running totals, so new errors show as the difference between two calls.
  breaks = static_cast<uint32_t>(c.brk);
  errors = static_cast<uint32_t>(c.frame) + static_cast<uint32_t>(c.overrun) +
           static_cast<uint32_t>(c.parity) + static_cast<uint32_t>(c.buf_overrun);
  return TLineResult::Done;
}

TLineResult TTermiosBackend::ModemStatus(uint32_t& bits) {
  bits = 0;
  int m = 0;
  if (fd_ < 0) return TLineResult::Failed;
  if (::ioctl(fd_, TIOCMGET, &m) != 0) return LineError();
  if (m & TIOCM_CTS) bits |= MS_CTS_ON;
  if (m & TIOCM_DSR) bits |= MS_DSR_ON;
  if (m & TIOCM_RNG) bits |= MS_RING_ON;
  if (m & TIOCM_CAR) bits |= MS_RLSD_ON;
  return TLineResult::Done;
}

TLineResult TTermiosBackend::Escape(TCommEscape fn) {
  if (fd_ < 0) return TLineResult::Failed;
  int r = 0, bit = 0;
  switch (fn) {
    // TCOOFF suspends our own output and TCOON resumes it; no character goes out to the other
    // side.
    case ceSetXoff: r = ::ioctl(fd_, TCXONC, TCOOFF); break;
    case ceSetXon: r = ::ioctl(fd_, TCXONC, TCOON); break;
    // TIOCMBIS and TIOCMBIC change only the bit given, so the other modem line keeps its level.
    case ceSetRts: bit = TIOCM_RTS; r = ::ioctl(fd_, TIOCMBIS, &bit); break;
    case ceClrRts: bit = TIOCM_RTS; r = ::ioctl(fd_, TIOCMBIC, &bit); break;
    case ceSetDtr: bit = TIOCM_DTR; r = ::ioctl(fd_, TIOCMBIS, &bit); break;
    case ceClrDtr: bit = TIOCM_DTR; r = ::ioctl(fd_, TIOCMBIC, &bit); break;
    case ceSetBreak: r = ::ioctl(fd_, TIOCSBRK); break;
    case ceClrBreak: r = ::ioctl(fd_, TIOCCBRK); break;
    default: return TLineResult::Failed;
  }
  return r == 0 ? TLineResult::Done : LineError();
}
