#pragma once
// A small Hayes modem on the master side of a pseudo-terminal, for tests and
// for trying things by hand. It runs on its own thread from Start() to
// Stop() (or destruction); every setter may be called while it runs.
//
// How a test uses it:
//   sim::Pty pty;
//   auto lines = std::make_shared<sim::ModemLines>();      // DSR and CTS on
//   sim::HayesModemSim modem(pty.MasterFd(), lines);
//   modem.SetDialScript({"CONNECT 9600", 20});            // answer, delay ms
//   modem.OnData = [&](const std::string& bytes) { ... modem.Send(reply); };
//   modem.Start();
//   port.SetBackend(std::make_unique<sim::ScriptedLinesBackend>(lines));
//   port.SetDeviceName(pty.SlavePath());  port.OpenDevice();
//   port.EnterCommandState(); port.Connect(true); ... port.Disconnect();
//
// Command state: "AT" lines ended by CR (S3), "A/" repeats the last line.
// E0/E1 echo, V0/V1 numeric or verbal results, Q0/Q1, Z, &F (defaults),
// Sn=v and Sn? (registers; S2 escape character, S3 CR, S12 guard time in
// 1/50 s unless SetGuardTimeMs is used), H (hang up), O (back on line), A
// (answer), D... (dial; a trailing ';' stays in command state), I (info),
// and X, M, L, &C, &D, &K, +... accepted. Anything else is ERROR.
// A dial is answered after the scripted delay with the scripted result;
// "CONNECT ..." raises the carrier CarrierDelayMs after the result line (a
// real modem's order), an empty result keeps silent until a byte arrives,
// which aborts the dial with NO CARRIER (a command line behind it in the same
// read is a command), as does a drop of DTR.
// On line, bytes go to OnData (on the simulator's thread); "+++" framed by
// the guard time returns to command state with OK; DropCarrier() ends the
// call with an in-band NO CARRIER.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "sim/ModemLines.h"

namespace sim {

struct DialScript {
  std::string Result = "CONNECT 9600";  // "", "BUSY", "NO CARRIER", "NO DIALTONE", ...
  int DelayMs = 20;
};

class HayesModemSim {
 public:
  // masterFd stays owned by the caller; lines may be null (no line changes).
  HayesModemSim(int masterFd, std::shared_ptr<ModemLines> lines);
  ~HayesModemSim();
  HayesModemSim(const HayesModemSim&) = delete;
  HayesModemSim& operator=(const HayesModemSim&) = delete;

  void Start();
  void Stop();

  void SetDialScript(DialScript script);
  void SetGuardTimeMs(int ms);        // escape guard time (else S12 x 20 ms)
  // Carrier after the CONNECT line (negative: raised just before it).
  void SetCarrierDelayMs(int ms);
  // Bytes to the port while on line (from any thread).
  void Send(const std::string& bytes);
  // Ends the call from the far side: NO CARRIER in-band, carrier drops.
  void DropCarrier();
  // An incoming call: RING (and the ring line); answers when S0 rings came.
  void Ring();

  // Called on the simulator's thread with the bytes received while on line.
  std::function<void(const std::string&)> OnData;

  // What the simulator saw and holds (safe to read while it runs).
  bool Online() const { return mode_ == Mode::Online; }
  bool CarrierOn() const { return carrier_; }
  bool EchoOn() const;
  bool Verbose() const;
  int Register(int n) const;
  std::vector<std::string> Commands() const;  // command lines received, in order
  std::string Received() const;               // every byte received, as it came
  std::string DialedNumber() const;
  // On line, and quiet since the last byte for the guard time: an escape
  // sent now is taken as one (before it, its pluses are data).
  bool EscapeGuardPassed() const;
  // DTR as the simulator last looked at it: a drop the port makes during a
  // call hangs it up as it happens (see ModemLines::OnDtrFall).
  bool DtrSeen() const;
  // Forgets the commands and bytes received so far (a long run keeps its
  // memory flat).
  void ClearRecord();

 private:
  enum class Mode { Command, Dialing, Online };
  using Clock = std::chrono::steady_clock;

  void Run();
  void Defaults();
  void OnBytes(const char* data, size_t n);
  // Takes command-state bytes up to the end of a line that leaves command
  // state (a dial, an answer, back on line) and says how many it took: the
  // rest belongs to the new state, as on a real modem.
  size_t CommandBytes(const char* data, size_t n, std::string& out);
  void ExecuteLine(const std::string& line, std::string& out);
  void Result(int code, const std::string& text, std::string& out);
  void Info(const std::string& text, std::string& out);
  void Write(const std::string& bytes);
  void SetCarrier(bool on);
  void Timers();
  // &D2: the port dropped DTR (on the port's thread, as it did): a call
  // ends (NO CARRIER) at once, not when this thread next looks.
  void DtrFell();
  // Takes in every byte waiting on the line now, in order (m_ held).
  void ReadPending();
  int NextTimeoutMs() const;
  std::chrono::milliseconds Guard() const;
  void StartDial();
  void FlushEscape();

  int fd_;
  std::shared_ptr<ModemLines> lines_;
  int stopFd_ = -1;
  std::thread thread_;
  std::atomic<bool> running_{false};

  mutable std::recursive_mutex m_;
  std::atomic<Mode> mode_{Mode::Command};
  std::atomic<bool> carrier_{false};
  bool echo_ = true, verbose_ = true, quiet_ = false;
  int regs_[256] = {};
  std::string line_;           // command line being typed
  std::string lastLine_;       // for A/
  std::vector<std::string> commands_;
  std::string received_;
  std::string dialed_;
  DialScript script_;
  int guardMs_ = -1;
  int carrierDelayMs_ = 10;
  int rings_ = 0;
  bool dtrWas_ = true;

  // Pending timed steps.
  bool dialPending_ = false;
  Clock::time_point dialAt_;
  bool carrierPending_ = false;
  Clock::time_point carrierAt_;
  // Escape detection on line.
  Clock::time_point lastRx_ = Clock::now();
  int plus_ = 0;
  Clock::time_point plusAt_;
};

}  // namespace sim
