#pragma once
// TNewDevComPas: the device link. It owns one serial port object, opens and
// closes it, drives DTR and RTS, wakes an IrDA adapter before the first
// transmission, and cuts the received byte stream into the units its user
// asks for (characters, 16/32-bit integers, floats, packets of LengthPacket
// bytes, or everything of each port event). TNewDevCom is the type the rest
// of the suite passes around.
//
// Threads: the port hands every event to the main thread, so the receive
// handlers, the transmit timer and the users' sends all run there, one at a
// time; a reset of the gathering state can never interleave with a running
// receive handler.
//
// Transports: Transmit_Byte/Transmit_Packed are the whole send path; a
// transport that is not a serial port derives from the link and overrides
// WriteOutput/ReadInput and reports arrivals through DataArrived.
//
// An outside port: AttachPort lets the link send and receive through a port
// someone else owns and has opened (the scheduler's modem port); the link
// hooks that port's data event for its receive modes and leaves its modem
// events to the owner. DetachPort gives the port back untouched and returns
// the link to its own closed port, on which sends are dropped: a library
// still running on a detached link fails by its own time-outs, never on a
// port that has moved on. The link never frees a port it was given.
#include <cstdint>
#include <memory>
#include <string>

#include "link/protocol/LinkEvents.h"
#include "link/serial/VQComTypes.h"

class TVQRS232_Modem;
class TVQCustomComm;
// The port class the link owns.
using TLinkPort = TVQRS232_Modem;
namespace platform { class TTimer; }

class TNewDevComPas {
 public:
  explicit TNewDevComPas(void* Owner = nullptr);
  virtual ~TNewDevComPas();
  TNewDevComPas(const TNewDevComPas&) = delete;
  TNewDevComPas& operator=(const TNewDevComPas&) = delete;

  static constexpr int kBufferSize = 1000;

  // --- properties ---
  std::string GetCommNet() const;             // PortName
  void SetCommNet(const std::string& name);
  TBaudRate GetBaudRate() const;
  void SetBaudRate(TBaudRate v);
  uint32_t GetBaudValue() const;
  void SetBaudValue(uint32_t v);
  bool GetDTR() const { return DTR; }
  void SetDTR(bool v);
  bool GetRTS() const { return RTS; }
  void SetRTS(bool v);
  bool GetOpen() const;
  void SetOpen(bool v);
  // How often the port has been opened, or the line has come to lead
  // elsewhere while it stayed open (LineRenewed): a protocol that sees it
  // change knows the line may be another instrument's now and forgets what
  // it remembered of the line (its pace among it).
  uint32_t Openings() const { return openings_; }
  // The line may lead to another instrument from now on though the port
  // stays open: a modem command went out (a hang-up, a new dial), a
  // gateway connected anew or to another device.
  void LineRenewed() { ++openings_; }
  // The earliest moment (the timers' clock) by which every byte read from
  // the port so far had surely arrived: when the port's event thread last
  // saw input covering them, if that is sooner than `now`; else `now`. A
  // frame read late at a slow moment of the main thread is timed by it.
  int64_t InputWholeBy(int64_t now) const;
  // Open on a line that is gone (the device unplugged or removed): nothing
  // arrives and every send fails until the port is opened again.
  bool GetLineLost() const;
  // The system's error number of the last open that failed (0 after one
  // that succeeded).
  int GetOpenError() const;
  bool GetIrDA() const { return IrDA; }
  void SetIrda(bool v);
  TReceiveType GetReceiveType() const { return ReceiveType; }
  void SetReceiveType(TReceiveType t);
  int32_t GetLengthPacket() const { return LengthPacket; }
  // Kept within 1..1000, the size of the gathering buffer.
  void SetLengthPacket(int32_t v);
  bool GetIrdaReady() const { return IrdaReady; }
  uint32_t GetIrdaStep() const { return IrdaStep; }
  TLinkPort* GetPort() const { return Port; }
  // Rides on an open port the caller owns (see the class comment); a port
  // attached before is detached first. Null detaches.
  void AttachPort(TLinkPort* port);
  // Back to the link's own port; the given port keeps its other events.
  void DetachPort();
  bool PortAttached() const { return Port != ownPort_; }

  // --- events ---
  TReceiveChar OnReceiveChar;
  TReceiveShort OnReceiveShort;
  TReceiveLong OnReceiveLong;
  TReceiveFloat OnReceiveFloat;
  TReceivePacket OnReceivePacket;
  TAllReceive OnAllReceive;
  TNotifyEvent OnModemConnect;
  TNotifyEvent OnModemDisconnect;
  TNotifyEvent OnTransmitEnabled;
  // A send from the link's own timer (the data pending behind an IrDA
  // wake-up, the wake and probe bytes) or a read in the receive path failed
  // in the port. Sends the user makes directly raise to the user instead.
  TPortErrorEvent OnPortError;

  // --- operations ---
  virtual void Transmit_Byte(uint8_t b);
  // The bytes are copied: the caller's block may change at once.
  virtual void Transmit_Packed(const void* data, uint8_t length);
  void Transmit_Short(uint16_t v);
  void Transmit_Long(uint32_t v);
  void Transmit_Float(float v);
  // Forgets the gathering and throws away up to 400 waiting bytes, waiting at
  // most the port's input time-out for them.
  void ClearBuf();
  // Forgets the gathering and throws away the bytes already waiting,
  // without waiting for more.
  void DropWaitingInput();
  // Sends a Hayes command line (CR appended) in all-bytes mode.
  void ModemCommand(const std::string& line);
  void SetTransmitEnabled(bool v);
  void IrDA_TestReceiving();

  TProtocolType ProtocolType = ptQZ;
  bool TransmitEnabled = true;
  bool TestCharReceived = false;
  bool ReceiveTestDone = false;

 protected:
  // Byte transport: reads up to count received bytes, writes a block.
  virtual uint32_t ReadInput(void* buffer, uint32_t count);
  virtual void WriteOutput(const void* data, uint32_t count);
  // `received` bytes arrived since the last call (the port's OnData).
  void DataArrived(uint32_t received);
  void Transmit();
  // Forgets the bytes gathered towards the next unit (a new exchange starts).
  void ResetGathering();

 private:
  enum class TimerJob { kTransmit, kIrdaSetup, kReceiveTest };
  void InstallReceiveHandler();
  void HandModemEventsToPort();
  void Gather(uint32_t received);
  void DeliverUnit(TReceiveType mode, const uint8_t* unit);
  void ReceiveAll(uint32_t received);
  void TransmitTimerTick();
  void IrdaSequenceStep(bool test);
  void ReceiveTestChar();
  void SetTransmitTimer(int interval, bool on);
  void StopIrdaSequence();
  void ReportPortError(const std::string& reason);
  // ReadInput, watching for the receive test's late probe.
  uint32_t TakeInput(void* buffer, uint32_t count);
  void LateProbeWindowOpens();

  std::unique_ptr<platform::TTimer> TransmitTimer;
  TimerJob timerJob_ = TimerJob::kTransmit;
  bool RTS = false;
  bool DTR = false;
  bool IrDA = false;
  uint32_t IrdaStep = 0;
  bool IrdaReady = false;
  TReceiveType ReceiveType = rtChar;
  bool handlerInstalled_ = false;
  int32_t ElementSize = 0;
  int32_t PendingCount = 0;
  int32_t LengthPacket = 0;
  int32_t HeldCount = 0;
  uint32_t resetGeneration_ = 0;
  TDataEvent SavedOnData;
  // The receive test has ended without seeing its probe and nothing has been
  // read or sent since: the first byte read before lateProbeUntil_ (a tick
  // count) is the probe coming back late when it is the probe's byte.
  bool probeMayComeLate_ = false;
  uint32_t lateProbeUntil_ = 0;
  uint8_t TransmitData[256] = {};
  uint8_t TransmitLength = 0;
  TLinkPort* Port = nullptr;
  TLinkPort* ownPort_ = nullptr;
  // Set by DetachPort until the next attach or open: sends are dropped.
  uint32_t openings_ = 0;
  bool portGivenBack_ = false;
  uint8_t ReceiveBuffer[kBufferSize] = {};

 public:
  // Flag of the link's users (set while one runs an exchange on the port);
  // the link never reads or writes it.
  uint8_t Busy = 0;
};
