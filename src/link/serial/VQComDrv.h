#pragma once
// TVQCustomComm: the component through which the suite reaches a serial port
// (a COM port, an IrDA port shown as one, a modem's port, or any tty given by
// its path). It programs the line, runs one event thread per open port and
// offers send and read operations bounded by time-outs (time-outs are not
// errors: they return the count reached). Every failure raises
// EVQDeviceError.
//
// Port events are always handled on the main thread: the event thread hands
// each event over and waits until it is handled (see docs/ARCHITECTURE.md,
// threads). Synchronize is kept as a setting; both values deliver there.
// Time-outs are the callers' milliseconds, used as they are. The event
// character (deFlag) is kept in the control block but raises no event of its
// own here: the bytes are not looked at before a reader takes them.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "link/serial/CommBackend.h"
#include "link/serial/VQComErr.h"
#include "link/serial/VQComSettings.h"
#include "link/serial/InputSeen.h"
#include "link/serial/VQComTypes.h"

class TCommEventThread;

// The port's time-outs as they were set at open (kept for what they report:
// reads return at once with what is queued, sends are bounded by callers).
struct TCommTimeouts {
  uint32_t ReadIntervalTimeout, ReadTotalTimeoutMultiplier, ReadTotalTimeoutConstant,
      WriteTotalTimeoutMultiplier, WriteTotalTimeoutConstant;
};

class TVQCustomComm {
 public:
  TVQCustomComm();
  virtual ~TVQCustomComm();
  TVQCustomComm(const TVQCustomComm&) = delete;
  TVQCustomComm& operator=(const TVQCustomComm&) = delete;

  // --- properties ---
  TBaudRate BaudRate() const;
  void SetBaudRate(TBaudRate v);
  uint32_t BaudValue() const;
  void SetBaudValue(uint32_t v);  // only while BaudRate is brCustom
  TCommBuffers* Buffers() { return buffers_.get(); }
  const TCommBuffers* Buffers() const { return buffers_.get(); }
  void SetBuffers(const TCommBuffers& v);
  TFlowSettings CTSSettings() const;
  void SetCTSSettings(TFlowSettings v);  // only while FlowControl is fcCustom
  TVQCommDataControl* DataControl() { return dataControl_.get(); }
  const TVQCommDataControl* DataControl() const { return dataControl_.get(); }
  void SetDataControl(const TVQCommDataControl& v);
  // Port name ("COM1", "LPT1" or a device path); ignored while open.
  const std::string& DeviceName() const { return deviceName_; }
  void SetDeviceName(const std::string& v);
  TFlowSettings DTRSettings() const;
  void SetDTRSettings(TFlowSettings v);  // only while FlowControl is fcCustom
  TCommEventChars* EventChars() { return eventChars_.get(); }
  const TCommEventChars* EventChars() const { return eventChars_.get(); }
  void SetEventChars(const TCommEventChars& v);
  TDeviceEvents MonitorEvents{deChar, deFlag, deOutEmpty};
  TFlowControl FlowControl() const;
  void SetFlowControl(TFlowControl v);
  TCommOptions Options() const;
  void SetOptions(TCommOptions v);
  bool Synchronize() const { return synchronize_; }
  void SetSynchronize(bool v) { synchronize_ = v; }

  TCommEvent OnCommEvent;
  TDataEvent OnData;
  TCommNotifyEvent OnRead;
  TCommNotifyEvent OnSend;

  // --- port life ---
  virtual bool OpenDevice();
  // The system's error number of the last open that failed (0 after one
  // that succeeded), so a caller can say why: no permission, busy, missing.
  int OpenErrno() const { return FOpenErrno; }
  // Adopts an open descriptor through the given backend (the line is left
  // as its owner set it).
  virtual bool SpontomOpenDevice(std::unique_ptr<TCommBackend> opened);
  virtual void CloseDevice();
  bool GetOpened() const;
  // The device hung up while open (a USB adapter pulled, the far side of a
  // pseudo-terminal closed): nothing more arrives and sends fail. Waits end
  // on it; it clears when the port is opened again.
  bool LineLost() const { return FLineLost.load(); }
  // When the event thread last saw input that covers every byte taken from
  // the port so far (the machine's clock, platform::MachineNow): the bytes
  // read were all there by then, however late they were read. False when
  // some byte taken came after that look, or nothing was seen since the open.
  bool InputWholeBy(int64_t& machineMs) const { return FOpen && FInputSeen.WholeBy(FTaken.load(), machineMs); }
  virtual bool GetLocked();
  void BeginUpdate();
  bool EndUpdate();

  // The backend used from the next open on (the termios one by default).
  void SetBackend(std::unique_ptr<TCommBackend> backend);
  TCommBackend* Backend() const { return backend_.get(); }
  // The device path DeviceName stands for (see PortNames.h).
  std::string DevicePath() const;

  // --- data ---
  uint32_t SendDataEx(const void* data, uint32_t count, uint32_t timeoutMs);
  uint32_t SendData(const void* data, uint32_t count);
  bool SendByte(uint8_t value);
  bool SendString(const std::string& s);
  uint32_t ReadDataEx(void* buffer, uint32_t count, uint32_t timeoutMs);
  uint32_t ReadData(void* buffer, uint32_t count);
  bool ReadByte(uint8_t& value);
  bool ReadString(std::string& s);
  bool ReadString(std::string& s, int count);
  bool WaitForString(const std::string* list, int highIndex, uint32_t timeoutMs);

  bool PurgeIn();
  bool PurgeOut();
  uint32_t GetCount(int queue);
  uint32_t GetTotalReceived();
  // Of GetTotalReceived, the bytes already read or offered to OnData at a
  // data event: what is beyond it still waits for its event. A test that
  // runs time by hand moves it on only when nothing does.
  uint32_t GetTotalOffered() const { return FOffered > FReadCount ? FOffered : FReadCount; }
  TCommStatus GetCommStatus();
  TBaudRate GetMaxBaud();

  void ToggleBreak(TBreakStatus s);
  void ToggleDTR(TBreakStatus s);
  void ToggleRTS(TBreakStatus s);
  void ToggleXonXoff(TBreakStatus s);

  const TCommTimeouts& CommTimeouts() const { return FTimeouts; }

  // The flag word of the control block the current settings give.
  uint32_t BuildFlags() const;

  // --- event hooks (overridden by the modem layer) ---
  virtual void HandleEvents(TDeviceEvents events);
  virtual void ReceiveData(uint32_t count);

 protected:
  bool UpdateDCB();
  bool UpdateBuffers();
  // Reads the device's control block; false when closed or it fails.
  bool ReadDCB(TCommDCB& dcb) const;
  void CheckOpen() const;
  bool Waiting() const { return FWaiting; }
  // Set while the destructor runs: no events reach a half-destroyed object.
  bool destroying_ = false;
  // Depth of event hand-overs being handled right now (the event thread
  // waits meanwhile, so a wait inside a handler reads the port itself).
  int FDispatchDepth = 0;

 private:
  friend class TVQCommDataControl;
  friend class TCommBuffers;
  friend class TCommEventChars;
  friend class TCommEventThread;

  void SettingsChanged();  // reprogram the line when open and not updating
  void BuffersChanged();
  void StartEventThread();
  void StopEventThread();
  // Called on the main thread for each event word the thread hands over.
  void DispatchEvents(TDeviceEvents events);

  std::unique_ptr<TVQCommDataControl> dataControl_;
  std::unique_ptr<TCommBuffers> buffers_;
  std::unique_ptr<TCommEventChars> eventChars_;
  std::unique_ptr<TCommBackend> backend_;

  TBaudRate baudRate_ = br9600;
  uint32_t baudValue_ = 9600;
  TFlowSettings ctsSettings_ = fsDisable;
  TFlowSettings dtrSettings_ = fsDisable;
  std::string deviceName_ = "COM1";
  TFlowControl flowControl_ = fcNone;
  TCommOptions options_;
  bool synchronize_ = true;

  // Internal state.
  std::unique_ptr<TCommEventThread> FEventThread;
  uint32_t FReadCount = 0;
  uint32_t FOffered = 0;
  bool FUpdating = false;
  bool FWaiting = false;
  bool FBusy = false;
  bool FOpen = false;
  int FOpenErrno = 0;
  bool FLpt = false;
  // Bytes this component took out of the input queue (reads and purges);
  // with the queue count it gives the bytes that ever arrived, from which
  // the event thread tells new input from a queue that was emptied and
  // filled again between two looks.
  std::atomic<uint64_t> FTaken{0};
  std::atomic<bool> FLineLost{false};
  TInputSeen FInputSeen;
  TCommTimeouts FTimeouts{};
};

// Milliseconds that chars characters of 10 bits take at baud, plus one.
uint32_t GetRXTimeout(uint32_t baud, uint32_t chars);

char DataBitsToChar(TDataBits bits);
TDataBits CharToDataBits(char ch);
std::string StopBitsToStr(TStopBits sb);
TStopBits StrToStopBits(const std::string& s);
// fcCustom gives "Custom" (no caller asks for it).
std::string FlowControlToStr(TFlowControl fc);
TFlowControl StrToFlowControl(const std::string& s);
std::string ParityToStr(TParity pa);
TParity StrToParity(const std::string& s);
std::string BaudRateToStr(TBaudRate br);
TBaudRate StrToBaudRate(const std::string& s);
