#pragma once
// Serial ports and pseudo-terminals through POSIX termios: exclusive,
// non-blocking raw open; speed (any, through termios2), data bits, parity
// (mark and space too), stop bits (one and a half becomes two), RTS/CTS and
// XON/XOFF from the control block. Fields with no Linux equivalent are kept
// and reported back unchanged. Modem-line calls on a device without lines
// (ENOTTY, EINVAL) report NotSupported.
#include "link/serial/CommBackend.h"

class TTermiosBackend : public TCommBackend {
 public:
  TTermiosBackend() = default;
  ~TTermiosBackend() override;

  int Open(const std::string& path, bool lineless) override;
  void Close() override;
  bool IsOpen() const override { return fd_ >= 0; }
  int Fd() const override { return fd_; }

  ssize_t Read(void* buf, size_t count) override;
  ssize_t Write(const void* buf, size_t count) override;
  void WaitIO(bool output, int ms) override;

  uint32_t InQueue() override;
  uint32_t OutQueue() override;
  bool Purge(bool input, bool output) override;

  bool SetState(const TCommDCB& dcb) override;
  bool GetState(TCommDCB& dcb) override;
  bool SetupQueues(uint32_t in, uint32_t out) override;
  void QueueSizes(uint32_t& in, uint32_t& out) override;
  uint32_t MaxBaud() override;

  TLineResult LineErrorCounts(uint32_t& breaks, uint32_t& errors) override;
  TLineResult ModemStatus(uint32_t& bits) override;
  TLineResult Escape(TCommEscape fn) override;

 private:
  // Applies the DTR and RTS control fields that mean a fixed level.
  void ApplyLineControls(const TCommDCB& dcb);

  int fd_ = -1;
  TCommDCB stored_;
  bool haveStored_ = false;
  uint32_t inSize_ = 0;
  uint32_t outSize_ = 0;
};
