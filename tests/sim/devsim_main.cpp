// devsim: runs a simulated instrument on a pseudo-terminal until interrupted.
//
//   devsim [--type 0B01] [--address 201] [--serial N] [--version N] [--echo] [--log]
//          [--archive DAYS] [--gateway PORT | --modem] [--alias COMn [--folder DIR]]
//
// Prints the pty's path; open it as the port's device name. With --alias the
// port name COMn leads to the pty for the programs of the folder DIR (their
// program folder: SUITE_PROGRAM_DIR, or devsim's own folder), through
// ComPorts.ini there, until devsim ends. With --gateway
// the instrument is served instead through a TCP gateway on 127.0.0.1:PORT
// (connect request "   !" + eight hex digits, then frames with their echo);
// a K47 V4 corrector (0B01) then answers the configurator's writes too.
// With --modem a Hayes modem stands in front of the instrument on the pty:
// AT commands are answered, ATD... connects ("CONNECT 9600"), and from then
// on frames go to the instrument ("+++" back to command state, ATH hangs up).
// A pty has no carrier line: the modem's text results tell the state. With --log every
// frame both ways is printed as it passes. With --archive a K47 V4 corrector
// (0B01) starts with DAYS days of made-up archives; so does a 07.01
// corrector (0701, address 201 by default). An adapter (0Cxx, 0Exx; address
// 203 by default) holds two K47 V4 correctors (an 0Exx adapter also a 07.01
// corrector's image), an 08.01 logger (08xx) two 07.01 correctors' images,
// each corrector an identity of its own (no two instruments of devsim are
// registered in one folder), with archives of DAYS days, two without
// --archive; they answer a firmware the desk's logger dialog walks (4.12,
// a logger 1.20). --version N answers firmware N/100 instead (--version 111:
// a logger the dialog refuses). On a pty a corrector
// answers at address 201 by default, the address the desk's new-connection
// dialog asks first (7 behind the gateway).
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

#include <ctime>

#include "platform/Paths.h"
#include "sim/DevsimModel.h"
#include "sim/GatewayFront.h"
#include "sim/HayesModemSim.h"
#include "sim/PortAlias.h"
#include "sim/PtyDevice.h"

namespace {

volatile std::sig_atomic_t stop = 0;
void OnSignal(int) { stop = 1; }

const char* DirectionText(sim::LogEntry::Direction d) {
  switch (d) {
    case sim::LogEntry::kFromMaster: return "<-";
    case sim::LogEntry::kToMaster: return "->";
    case sim::LogEntry::kBadFrame: return "<- bad sum";
    case sim::LogEntry::kOtherAddress: return "<- other address";
    case sim::LogEntry::kNoise: return "<- skipped";
  }
  return "?";
}

int Usage(const char* why = nullptr) {
  if (why) std::fprintf(stderr, "devsim: %s\n", why);
  std::fprintf(stderr,
               "usage: devsim [--type HEX] [--address 1..238] [--serial N] [--version N] [--echo] [--log]\n"
               "              [--archive 1..60]\n"
               "              [--gateway PORT | --modem] [--alias COMn [--folder DIR]]\n");
  return 2;
}

constexpr long kMaxArchiveDays = 60;

}  // namespace

int main(int argc, char** argv) {
  unsigned type = 0x0B01;
  unsigned address = 201;
  std::string alias;
  std::string folder = platform::ProgramFolder();
  bool addressGiven = false;
  long archiveDays = 0;
  long serial = -1;
  long version = -1;
  bool echo = false;
  bool log = false;
  long gatewayPort = -1;
  bool modemFront = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&](int base) -> long {
      if (i + 1 >= argc) return -1;
      char* end = nullptr;
      const long v = std::strtol(argv[++i], &end, base);
      return (end && *end == 0) ? v : -1;
    };
    if (arg == "--type") {
      const long v = value(16);
      if (v < 0 || v > 0xFFFF) return Usage("--type takes a type code of four hex digits");
      type = static_cast<unsigned>(v);
    } else if (arg == "--address") {
      const long v = value(10);
      if (v < 1 || v > 238) return Usage("--address takes a network address from 1 to 238");
      address = static_cast<unsigned>(v);
      addressGiven = true;
    } else if (arg == "--serial") {
      serial = value(10);
      if (serial < 0) return Usage("--serial takes a decimal serial number");
    } else if (arg == "--version") {
      version = value(10);
      if (version < 0 || version > 0xFFFF) return Usage("--version takes a firmware version times 100 (112 is 1.12)");
    } else if (arg == "--echo") {
      echo = true;
    } else if (arg == "--archive") {
      archiveDays = value(10);
      if (archiveDays < 1 || archiveDays > kMaxArchiveDays)
        return Usage("--archive takes a number of days from 1 to 60");
    } else if (arg == "--gateway") {
      gatewayPort = value(10);
      if (gatewayPort < 1 || gatewayPort > 65535) return Usage("--gateway takes a TCP port from 1 to 65535");
    } else if (arg == "--modem") {
      modemFront = true;
    } else if (arg == "--log") {
      log = true;
    } else if (arg == "--alias") {
      if (i + 1 >= argc || !sim::PortAlias::ValidName(argv[i + 1]))
        return Usage("--alias takes a port name from COM1 to COM256");
      alias = argv[++i];
    } else if (arg == "--folder") {
      if (i + 1 >= argc) return Usage("--folder takes the program folder of the desk");
      folder = argv[++i];
    } else {
      return Usage(("unknown option " + arg).c_str());
    }
  }
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);

  const bool gateway = gatewayPort > 0;
  if (gateway && modemFront) return Usage("--gateway and --modem cannot go together");
  sim::DevsimOptions options;
  options.type = static_cast<uint16_t>(type);
  options.address = static_cast<uint8_t>(address);
  options.addressGiven = addressGiven;
  options.archiveDays = static_cast<int>(archiveDays);
  options.gateway = gateway;
  options.version = static_cast<int>(version);
  options.now = static_cast<uint32_t>(std::time(nullptr) - 946684800);  // since 2000-01-01
  std::string why;
  std::shared_ptr<sim::InstrumentModel> model = sim::MakeDevsimModel(options, &why);
  if (!model) return Usage(why.c_str());
  if (serial >= 0) model->SerialDevice = static_cast<uint32_t>(serial);
  std::unique_ptr<sim::PtyDevice> device;
  std::unique_ptr<sim::GatewayFront> front;
  std::unique_ptr<sim::Pty> modemPty;
  std::unique_ptr<sim::HayesModemSim> modem;
  std::unique_ptr<sim::FrameSlave> modemSlave;
  sim::FrameSlave* slave = nullptr;
  if (modemFront) {
    modemPty = std::make_unique<sim::Pty>();
    modem = std::make_unique<sim::HayesModemSim>(modemPty->MasterFd(), nullptr);
    modemSlave = std::make_unique<sim::FrameSlave>([&modem](const uint8_t* data, size_t count) {
      modem->Send(std::string(reinterpret_cast<const char*>(data), count));
    });
    modemSlave->AddModel(std::move(model));
    modemSlave->SetEcho(echo);
    slave = modemSlave.get();
    modem->OnData = [slave](const std::string& bytes) {
      slave->Feed(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    };
    modem->Start();
    std::printf("%s\n", modemPty->SlavePath().c_str());
  } else if (gateway) {
    front = std::make_unique<sim::GatewayFront>(std::move(model), static_cast<uint16_t>(gatewayPort));
    if (!front->Listening()) {
      std::fprintf(stderr, "devsim: port %ld on 127.0.0.1 cannot be had\n", gatewayPort);
      return 1;
    }
    slave = &front->Slave();
    std::printf("gateway on 127.0.0.1:%u\n", unsigned(front->Port()));
  } else {
    device = std::make_unique<sim::PtyDevice>(std::move(model));
    slave = &device->Slave();
    slave->SetEcho(echo);
    std::printf("%s\n", device->Path().c_str());
  }
  std::unique_ptr<sim::PortAlias> portAlias;
  const std::string linePath = device ? device->Path() : modemPty ? modemPty->SlavePath() : std::string();
  if (!alias.empty() && !linePath.empty()) {
    portAlias = std::make_unique<sim::PortAlias>(folder, alias, linePath);
    if (!portAlias->Ok()) {
      std::fprintf(stderr, "devsim: cannot write %s\n", portAlias->FilePath().c_str());
      return 1;
    }
    std::printf("%s leads there for the programs of %s (%s)\n", alias.c_str(), folder.c_str(),
                portAlias->FilePath().c_str());
  }
  std::fflush(stdout);

  size_t shown = 0;
  size_t requestsShown = 0;
  while (!stop) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (!log) continue;
    if (modem) {
      const auto commands = modem->Commands();
      for (; requestsShown < commands.size(); ++requestsShown)
        std::printf("AT %s\n", commands[requestsShown].c_str());
    }
    if (front) {
      const auto requests = front->ConnectRequests();
      for (; requestsShown < requests.size(); ++requestsShown)
        std::printf("connect request for device %08X\n", requests[requestsShown]);
    }
    const auto entries = slave->Log();
    for (; shown < entries.size(); ++shown) {
      std::printf("%s", DirectionText(entries[shown].direction));
      for (uint8_t b : entries[shown].bytes) std::printf(" %02X", b);
      std::printf("\n");
    }
    std::fflush(stdout);
  }
  if (modem) modem->Stop();
  return 0;
}
