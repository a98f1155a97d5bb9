#include "pollkeeper/VQ_Net_Task.h"

#include <QLabel>
#include <algorithm>
#include <vector>
#include <exception>

#include "link/protocol/NewDevCom.h"
#include "link/serial/VQRS232_Modem.h"
#include "platform/Clock.h"
#include "platform/IniFile.h"
#include "pollkeeper/PollTexts.h"
#include "pollkeeper/VQ_Componentry.h"
#include "registry/K47NetWork.h"
#include "registry/Langvige.h"
#include "registry/R80M_DataDevice.h"
#include "registry/TableFaultTexts.h"

namespace pollkeeper {

namespace {
constexpr unsigned kType0701 = 0x0701;
constexpr int kDefaultTypeDevice = 4096;

std::string WithoutLastSeparator(std::string folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}
}  // namespace

struct TVQ_Net_Task::TExchange {
  uint32_t id = 0;
  std::string element;  // the element's name, for what its library says late
  std::unique_ptr<TNewDevCom> link;
  std::unique_ptr<TR80M_DataDevice> device;
  std::unique_ptr<TK47NetWork> network;
  std::unique_ptr<platform::TIniFile> ini;
  TBreakTransmitProc breakEntry = nullptr;
  bool started = false;       // the library's entry point was called
  // The data library that works on it; after an abandon, whether that
  // library is still busy with it, and since when.
  std::string library;
  bool holdsLibrary = false;
  uint32_t abandonedAt = 0;   // platform::GetTickCount()
};

TVQ_Net_Task::TVQ_Net_Task() {
  bridge_.OnGoodResult = [this](uint32_t x, std::uint8_t code) { BridgeResult(x, true, code); };
  bridge_.OnBadResult = [this](uint32_t x, std::uint8_t code) { BridgeResult(x, false, code); };
}

TVQ_Net_Task::~TVQ_Net_Task() {
  // The port is the modem task's: no link may close or free it.
  if (current_ && current_->link) current_->link->DetachPort();
  for (auto& [id, x] : abandoned_)
    if (x->link) x->link->DetachPort();
}

TNewDevCom* TVQ_Net_Task::Link() const { return current_ ? current_->link.get() : nullptr; }
TR80M_DataDevice* TVQ_Net_Task::Device() const { return current_ ? current_->device.get() : nullptr; }
TK47NetWork* TVQ_Net_Task::NetWork() const { return current_ ? current_->network.get() : nullptr; }

void TVQ_Net_Task::Fault(const std::string& text) {
  if (OnFault) OnFault(text);
}

platform::TLibHandle TVQ_Net_Task::Library(const std::string& path) {
  auto it = libraries_.find(path);
  if (it != libraries_.end()) return it->second;
  platform::TLibHandle h = platform::LoadLibrary(path);
  if (h) libraries_[path] = h;  // a missing one is looked for again next time
  return h;
}

bool TVQ_Net_Task::UpDateBaza(const TVQ_Componentry& element) {
  // A link that drove the last exchange to its end is used again, else one
  // an abandoned exchange's library has ended with; one left to an abandoned
  // exchange still at work stays with it.
  std::unique_ptr<TNewDevCom> link;
  if (current_ && current_->link) {
    current_->link->DetachPort();
    link = std::move(current_->link);
  }
  current_.reset();
  if (!link && !spareLinks_.empty()) {
    link = std::move(spareLinks_.back());
    spareLinks_.pop_back();
  }
  if (!link) link = std::make_unique<TNewDevCom>();
  auto x = std::make_unique<TExchange>();
  x->element = element.Name;
  x->link = std::move(link);
  x->link->AttachPort(FXModem);
  // The libraries speak the scheduler's language in the status line, the
  // log and their boxes.
  if (!FLangvige) {
    FLangvige = std::make_unique<TLangvige>();
    FLangvige->SetLanguage(texts::kLanguage);
  }
  const std::string& folder = element.PathDeviceBaza;
  try {
    x->device = std::make_unique<TR80M_DataDevice>(FPathBazaNet, WithoutLastSeparator(folder), FPathLib, FStatus, 0);
    x->network = std::make_unique<TK47NetWork>(folder, FLangvige.get(), FStatus, FPathLib);
  } catch (const std::exception& e) {
    current_ = std::move(x);
    Fault(e.what());
    return false;
  }
  TR80M_DataDevice& d = *x->device;
  d.NetAddress = static_cast<std::uint8_t>(element.NetAddress);
  d.Language = texts::kLanguage;
  d.DevCom = x->link.get();
  d.RootFolder = FPathBazaNet;
  d.DeviceFolder = folder;
  d.LibFolder = FPathLib;
  d.ShowDataArhive = 0;
  x->id = bridge_.NewExchange();
  current_ = std::move(x);
  return d.TypeDevice == kType0701 ? StartArcpull(*current_, element) : StartDataLibrary(*current_, element);
}

bool TVQ_Net_Task::StartArcpull(TExchange& x, const TVQ_Componentry& element) {
  x.ini = std::make_unique<platform::TIniFile>(element.PathDeviceBaza + "K47Reestr.ini");
  TK47NetWork& n = *x.network;
  SetStatusTag(FStatus, n.ReadDataTimeOut);
  n.ReadInfo = element.ReadInfo;
  n.ReadLogHoure = element.ReadLogHoure;
  n.ReadLogDay = element.ReadLogDay;
  n.ReadLogError = element.ReadLogError;
  n.ReadLogEdit = element.ReadLogEdit;
  n.ReadLogUser = element.ReadLogUser;
  n.ViewUserComment = 0;
  n.ViewDataRead = 1;
  // The element's switches in one write; a file that cannot be written
  // fails the exchange before the library reads with other switches.
  platform::TIniText text = x.ini->Text();
  const std::pair<const char*, int> keys[] = {{"ReadInfo", n.ReadInfo},         {"ReadLogHoure", n.ReadLogHoure},
                                              {"ReadLogDay", n.ReadLogDay},     {"ReadLogError", n.ReadLogError},
                                              {"ReadLogEdit", n.ReadLogEdit},   {"ReadLogUser", n.ReadLogUser}};
  for (const auto& [key, value] : keys) text.WriteString("DeviceInfo", key, std::to_string(value));
  int error = 0;
  if (!x.ini->WriteText(text, &error)) {
    Fault(library::FileFaultText(library::kTextRegistryWriteFault, x.ini->FileName(), error, texts::kLanguage));
    return false;
  }
  n.DevCom = x.link.get();
  // The archive library clears it when it has ended with the link (a read
  // broken off ends at once, with no callback).
  x.link->Busy = 1;
  // The record's own boxes (a missing library) reach the log through the
  // unattended mark; nothing was called when it says false.
  if (!n.ReadArhive(bridge_.GoodEvent(x.id), bridge_.BadEvent(x.id))) {
    Fault(std::string(texts::kNotLib) + "\n" + n.LibraryFile());
    return false;
  }
  x.started = true;
  if (n.ArhiveLibrary)
    x.breakEntry = reinterpret_cast<TBreakTransmitProc>(
        platform::GetProcAddress(n.ArhiveLibrary, entry::BreakReadArhive));
  return true;
}

bool TVQ_Net_Task::StartDataLibrary(TExchange& x, const TVQ_Componentry& element) {
  x.ini = std::make_unique<platform::TIniFile>(element.PathDeviceBaza + "DeviceReestr.ini");
  const platform::TIniFile& ini = *x.ini;
  TR80M_DataDevice& d = *x.device;
  d.SerialText = ini.ReadString("DeviceInfo", "SerialDevice", "");
  d.AllModulesCounter = ini.ReadInteger("DeviceInfo", "AllModulesCounter", 1);
  d.PortNumber = ini.ReadInteger("DeviceConnect", "PortNumber", 0);
  d.IrDA = ini.ReadBool("DeviceConnect", "IrDA", false);
  d.NetAddress = static_cast<std::uint8_t>(ini.ReadInteger("DeviceConnect", "NetAddress", 7));
  d.IDDevice = static_cast<std::uint32_t>(ini.ReadInt64("DeviceInfo", "IDDevice", 0));
  d.SerialDevice = static_cast<std::uint32_t>(ini.ReadInt64("DeviceInfo", "SerialDevice", 0));
  d.Version = static_cast<std::uint16_t>(ini.ReadInteger("DeviceInfo", "Version", 0));
  d.TypeDevice = static_cast<std::uint16_t>(ini.ReadInteger("DeviceInfo", "TypeDevice", 4096));
  d.Loger = ini.ReadBool("DeviceInfo", "Loger", false);
  d.pFlash = ini.ReadInteger("DeviceInfo", "pFlash", 0);
  // Taken as it stands: a value below 1000 is not raised here.
  d.ReadDataTimeOut = ini.ReadInteger("DeviceConnect", "ReadDataTimeOut", 1000);
  d.TelephonNumber = ini.ReadString("DeviceConnect", "TelephonNumber", "");
  d.Speed4800 = ini.ReadBool("DeviceInfo", "Speed4800", true);
  d.Modem = true;
  d.ReadInfo = element.ReadInfo;
  d.ReadLogHoure = element.ReadLogHoure;
  d.ReadLogDay = element.ReadLogDay;
  d.ReadLogError = element.ReadLogError;
  d.ReadLogEdit = element.ReadLogEdit;
  d.ReadLogUser = element.ReadLogUser;
  d.ReadLogMonth = 0;
  d.ViewUserComment = 0;
  d.ViewDataRead = 1;

  const std::string path = LibraryPath(FPathLib, DevfeedLibraryName(d.TypeDevice));
  if (!d.DataLibrary) d.DataLibrary = Library(path);
  if (!d.DataLibrary) {
    Fault(std::string(texts::kNotLib) + "\n" + path);
    return false;
  }
  if (FStatus)
    FStatus->setText(QString::fromStdString(" Подключение №" + d.SerialText + " " + d.PortName + " " +
                                            d.TelephonNumber));
  auto update = reinterpret_cast<TUpDadaBazaProc>(platform::GetProcAddress(d.DataLibrary, entry::UpDadaBaza));
  if (!update) {
    Fault(std::string(texts::kNotFunction) + "\n" + path);
    return false;
  }
  x.breakEntry = reinterpret_cast<TBreakTransmitProc>(platform::GetProcAddress(d.DataLibrary, entry::BreakTransmit));
  x.link->SetTransmitEnabled(true);
  x.library = DevfeedLibraryName(d.TypeDevice);
  x.started = true;
  update(&d, bridge_.GoodEvent(x.id), bridge_.BadEvent(x.id));
  return true;
}

void TVQ_Net_Task::BreakTrans() {
  if (!current_) return;
  std::unique_ptr<TExchange> x = std::move(current_);
  if (x->link) {
    x->link->SetTransmitEnabled(false);
    x->link->DetachPort();
  }
  if (x->breakEntry) x->breakEntry();
  if (x->id == 0 || !x->started) {
    // Nothing was started: nothing will report, no library holds the link.
    Retire(std::move(x->link));
    return;
  }
  // A 07.01 read the break ended at once has cleared its link and will not
  // report; one that was hanging up its line goes on with it and reports.
  if (x->library.empty() && x->link && x->link->Busy == 0) {
    Retire(std::move(x->link));
    return;
  }
  x->holdsLibrary = !x->library.empty();
  x->abandonedAt = platform::GetTickCount();
  abandoned_[x->id] = std::move(x);
}

void TVQ_Net_Task::Retire(std::unique_ptr<TNewDevCom> link) {
  if (!link) return;
  // Kept, not freed: the library's protocol may still point at it until its
  // next update is given another link (it never uses it meanwhile).
  link->DetachPort();
  spareLinks_.push_back(std::move(link));
}

size_t TVQ_Net_Task::LinksKept() const {
  size_t n = spareLinks_.size() + (current_ && current_->link ? 1 : 0);
  for (const auto& [id, x] : abandoned_) n += x->link ? 1 : 0;
  return n;
}

std::string TVQ_Net_Task::AbandonedElements() const {
  std::vector<std::string> seen;
  std::string names;
  for (const auto& [id, x] : abandoned_) {
    if (std::find(seen.begin(), seen.end(), x->element) != seen.end()) continue;
    seen.push_back(x->element);
    names += (names.empty() ? "" : ", ") + x->element;
  }
  return names;
}

std::string TVQ_Net_Task::DataLibraryOf(const TVQ_Componentry& element) {
  const platform::TIniFile ini(element.PathDeviceBaza + "DeviceReestr.ini");
  const int type = ini.ReadInteger("DeviceInfo", "TypeDevice", kDefaultTypeDevice);
  if (type == int(kType0701)) return std::string();
  return DevfeedLibraryName(static_cast<unsigned>(type));
}

TVQ_Net_Task::TLibraryWait TVQ_Net_Task::LibraryWait(const TVQ_Componentry& element) const {
  bool anyHeld = false;
  for (const auto& [id, x] : abandoned_) anyHeld = anyHeld || x->holdsLibrary;
  if (!anyHeld) return TLibraryWait::kFree;  // no device folder read on the usual road
  const std::string library = DataLibraryOf(element);
  if (library.empty()) return TLibraryWait::kFree;
  const uint32_t now = platform::GetTickCount();
  TLibraryWait wait = TLibraryWait::kFree;
  for (const auto& [id, x] : abandoned_) {
    if (!x->holdsLibrary || x->library != library) continue;
    if (now - x->abandonedAt >= static_cast<uint32_t>(platform::ScaledInterval(AbandonedWaitMs)))
      return TLibraryWait::kGivenUp;
    wait = TLibraryWait::kWaiting;
  }
  return wait;
}

void TVQ_Net_Task::Finish() {
  if (current_ && current_->link) current_->link->DetachPort();
}

void TVQ_Net_Task::BridgeResult(uint32_t exchange, bool good, std::uint8_t code) {
  auto it = abandoned_.find(exchange);
  if (it != abandoned_.end()) {
    // The library is done with them: its link serves a later exchange.
    Retire(std::move(it->second->link));
    abandoned_.erase(it);
    return;
  }
  if (!current_ || current_->id != exchange) return;
  Finish();
  // Only a done callback with 0 is a success; any other code is a failure,
  // whichever callback carried it.
  if (code != kResultDone) good = false;
  const TResultHandler& handler = good ? OnGoodResult : OnBadResult;
  if (handler) handler(code);
}

}  // namespace pollkeeper
