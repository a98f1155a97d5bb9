#pragma once
// TVQCustomModem: the serial driver with a Hayes modem on the port. It turns
// carrier changes into connect and disconnect events, assembles the modem's
// text answers into THayesAT records and offers the AT operations (command
// and wait, command state, S-registers, dial, answer, wait for a call, hang
// up, initialise, reset).
//
// The waits process the main loop until the answer arrives. Their time-out
// is ATWaitTimeout (0, no limit, is what the established callers expect: a
// silent modem then keeps the wait until the port closes, DSR drops or the
// program ends). Newer callers set a bound.
#include <cstdint>
#include <memory>
#include <string>

#include "link/serial/HayesText.h"
#include "link/serial/VQComDrv.h"

enum TConnectType : uint8_t { ctDial, ctDirect, ctWait };
enum TDialType : uint8_t { dtPulse, dtTone };
enum TLineStatusFlag : int32_t { lsCTS, lsDSR, lsRing, lsCD };
using TLineStatus = TSet<TLineStatusFlag, uint8_t>;
enum TModemStateFlag : int32_t {
  msInstalled, msConnected, msCommandState, msATSent, msConnecting, msWaitingCall,
  msDisconnecting
};
using TModemState = TSet<TModemStateFlag, uint8_t>;

struct THayesAT {
  std::string Command;     // as echoed, or the last command sent when no echo came
  std::string Answer;      // information lines, breaks as CR LF
  std::string ResultText;  // the final result line
  int32_t ResultCode = -1; // index in the result table; 65535 unknown numeric; -1 none
};

using TConnectingEvent = std::function<void(TVQCustomComm* Sender, TConnectType ConnectType)>;
using THayesATEvent = std::function<void(TVQCustomComm* Sender, THayesAT AT)>;

class TVQModemSettings {
 public:
  TDialType DialType = dtTone;
  std::string DialNumber;
  TConnectType ConnectType = ctDial;
  std::string InitString = "ATX&C1&D2&K3M0";
  std::string ResetString = "ATZ";
  int32_t Speed() const { return speed_; }
  // Accepts 0 (no modulation command) and the modulation speeds; ignores others.
  void SetSpeed(int32_t v);
  uint8_t WaitRings = 2;

  void Assign(const TVQModemSettings& src);

 private:
  int32_t speed_ = 33600;
};

class TVQCustomModem : public TVQCustomComm {
 public:
  TVQCustomModem();
  ~TVQCustomModem() override;

  TVQModemSettings* ModemSettings() { return settings_.get(); }
  void SetModemSettings(const TVQModemSettings& v) { settings_->Assign(v); }

  THayesATEvent OnHayesAT;
  TCommNotifyEvent OnConnect;
  TCommNotifyEvent OnDisconnect;
  TCommNotifyEvent OnRing;
  TConnectingEvent OnConnecting;
  TCommNotifyEvent OnDisconnecting;
  TCommNotifyEvent OnChangeCmdState;

  // Bound (ms) of the layer's own waits for an answer; 0 waits without limit.
  uint32_t ATWaitTimeout = 0;
  // Floor of the pause (ms) that ends an answer; 0 keeps one character time.
  // USB adapters and pseudo-terminals hand bytes over in bursts, so a pause
  // inside an answer can be longer than a character.
  uint32_t MinAnswerQuietMs = 0;

  bool Connect(bool wait);
  void Disconnect();
  void LowerDTR();
  bool SendCommand(const std::string& cmd);
  bool InitCommand(std::string cmd);
  void WaitForAT(uint32_t timeoutMs, THayesAT& at);
  bool InitModem();
  bool ResetModem();
  void IsModemInstalled();
  bool EnterCommandState();
  bool ExitCommandState();
  bool SetRegisterValue(uint8_t reg, uint8_t value);
  bool GetRegisterValue(uint8_t reg, uint8_t& value);

  TLineStatus GetLineStatus();
  bool GetInstalled();
  bool GetConnected();
  TModemState GetModemState();
  std::string GetEnterCmd() const { return std::string(3, static_cast<char>(FEscapeChar)); }
  uint8_t EscapeChar() const { return FEscapeChar; }

  bool GetLocked() override;
  bool OpenDevice() override;
  bool SpontomOpenDevice(std::unique_ptr<TCommBackend> opened) override;
  void CloseDevice() override;

  void HandleEvents(TDeviceEvents events) override;
  void ReceiveData(uint32_t count) override;
  virtual void HandleAT(const THayesAT& at);

 protected:
  virtual void DoConnect();
  virtual void DoDisconnect();
  virtual void DoConnecting(TConnectType ct);
  virtual void DoDisconnecting();
  virtual void DoChangeCmdState();

 private:
  // True when the port is open and the reported modem state holds f.
  bool InState(TModemStateFlag f);
  // Parses FAnswerBuffer; true (and at filled) when the answer is complete.
  bool ParseAnswer(THayesAT& at);
  void Wait(THayesAT& at) { WaitForAT(ATWaitTimeout, at); }
  void PurgeBoth();

  std::unique_ptr<TVQModemSettings> settings_;
  TModemState FModemState;
  std::string FAnswerBuffer;
  std::string FLastCommand;
  uint8_t FEscapeChar = 0;
  bool FCmdLocked = false;
  THayesAT FAwaited;
  bool FSilent = false;
  bool FWasCmdState = false;
};
