#include "arcpull/TFReadBaza.h"

#include <QLabel>
#include <cstring>

#include "arcpull/ReadFaultTexts0701.h"
#include "arcpull/UnpackK470701.h"
#include "link/protocol/NewDevCom.h"
#include "link/serial/PortErrorTexts.h"
#include "platform/IniFile.h"
#include "platform/MessageService.h"
#include "platform/Paths.h"
#include "platform/WallClock.h"
#include "registry/HandlerGuard.h"
#include "registry/LangText.h"
#include "registry/Langvige.h"
#include "registry/RegistryFiles.h"
#include "registry/TableFaultTexts.h"

namespace {

constexpr const char kSectionInfo[] = "DeviceInfo";
constexpr const char kReestrFile[] = "K47Reestr.ini";
const char* const kTextOutOfTurn[3] = {"the line answered out of turn, the read is stopped",
                                       "линия ответила не в очередь, чтение остановлено",
                                       "лінія відповіла не в черзі, читання зупинено"};

}  // namespace

TFReadBaza::TFReadBaza() {
  setObjectName("FReadBaza");
  ZerEdeQZ1.SetMasterNetAddress(240);
  ZerEdeQZ1.SetSlaveNetAddress(5);
  ZerEdeQZ1.Receiving_back = true;
  ZerEdeQZ1.SetTimeOut(2000);
  ZerEdeQZ1.SetTimePackage(5);
  DateTimeQZ1.Century = 0;
  DateTimeQZ1.ShowCentury = false;
  Unpacker = std::make_unique<TUnpackK470701>();
  BindEvents();
}

TFReadBaza::~TFReadBaza() = default;

void TFReadBaza::BindEvents() {
  // An exception in a handler ends the read as failed: the caller still
  // gets its one callback.
  auto guard = [this](const char* where, auto&& fn) {
    library::GuardHandler("arcpull_0701", where, fn, [this] { FailRead(); });
  };
  ZerEdeQZ1.OnRepetition = [this, guard](int32_t c) { guard("repetition", [&] { ZerEdeQZ1Repetition(c); }); };
  ZerEdeQZ1.OnReceivedIDDevice = [this, guard](SIDDevice* id) {
    guard("identity", [&] { ZerEdeQZ1ReceivedIDDevice(id); });
  };
  ZerEdeQZ1.OnReceiveExecuted = [this, guard](int16_t length, char* buffer) {
    guard("answer", [&] { Answered(length, buffer); });
  };
  // The port failed under the read: it ends at once with the reason shown;
  // the rows stored so far stay.
  ZerEdeQZ1.OnPortError = [this, guard](const std::string& reason) {
    guard("port", [&] {
      if (!running_ || hangingUp_) return;
      ShowStatus(vqcomerr::PortReasonInLanguage(reason, LangTextLanguage()));
      EndRead();
      ErrorEvent(kResultError);
    });
  };
  ZerEdeQZ1.OnTimeOut = [this, guard](void*) { guard("out of turn", [&] { OutOfTurn(); }); };
  HangUpTimer.OnTimer = [this, guard] { guard("hang-up", [&] { HangUpStep(); }); };
}

// ---------------------------------------------------------------------------
// Texts and small helpers

void TFReadBaza::ShowStatus(const std::string& text) {
  if (StatusLabel) StatusLabel->setText(QString::fromStdString(text));
}

std::string TFReadBaza::CatalogueText(int index) const {
  if (!Langvige) return {};
  try {
    return Langvige->GetMes(static_cast<int16_t>(index));
  } catch (...) {
    return {};
  }
}

std::string TFReadBaza::Progress() const { return CatalogueText(40); }

uint32_t TFReadBaza::NowMinutes() const {
  const QDateTime now = platform::Now();
  return arcpull::MinuteCount(now.date().year(), now.date().month(), now.date().day(),
                              now.time().hour(), now.time().minute());
}

bool TFReadBaza::WriteUserDateRead() {
  return !Reestr || WriteRegistryKeys({{"UserDateRead", registry::ReadDateText(platform::Now())}});
}

void TFReadBaza::NoteTableFault(const char* table, bool writeFailed) {
  if (!tableFault_.empty()) return;
  tableFault_ = platform::JoinPath(folder_, table);
  tableFaultText_ = writeFailed ? library::kTextTableWriteFault : library::kTextTableFault;
}

void TFReadBaza::NoteOpenFault(const TVQCustomTable& table, const char* name) {
  // A table that opened with another layout has no open fault of its own.
  if (table.LastOpenFaultPath().empty()) return NoteTableFault(name, false);
  if (!tableFault_.empty()) return;
  tableFault_ = table.LastOpenFaultPath();
  tableFaultSaid_ = library::TableOpenFaultText(table, LangTextLanguage());
}

void TFReadBaza::NoteRegistryFault(int error) {
  registryFault_ = true;
  if (!tableFault_.empty() || !Reestr) return;
  tableFault_ = Reestr->FileName();
  tableFaultText_ = library::RegistryRefusalText(tableFault_);
  tableFaultError_ = error;
}

bool TFReadBaza::WriteRegistryKeys(const std::vector<std::pair<std::string, std::string>>& keys) {
  if (registryFault_ || !Reestr) return false;
  platform::TIniText text = Reestr->Text();
  for (const auto& [key, value] : keys) text.WriteString(kSectionInfo, key, value);
  int error = 0;
  if (Reestr->WriteText(text, &error)) return true;
  NoteRegistryFault(error);
  return false;
}

bool TFReadBaza::Stopped() {
  if (!StopFlag) return false;
  FinishRead();
  return true;
}

// ---------------------------------------------------------------------------
// Requests

void TFReadBaza::Ask(TMemory memory, uint32_t address, uint8_t count, TAnswer answer) {
  pending_ = {memory, address, count, answer};
  std::array<int32_t, 6> rows{};
  for (size_t t = 0; t < rows.size(); ++t)
    rows[t] = Tables.Tables[t].GetActive() ? Tables.Tables[t].KnownRecordsCount() : -1;
  ZerEdeQZ1.SetRewindPoint(
      rewindRun_, [this, rows, pending = pending_, header = ArchiveHeader, current = CurrentBuffer,
                   address = RingAddress, left = RingLeft, start = RingStart, end = RingEnd, size = RecordSize,
                   last = LastIndex, hourTime = HourTime, block = BlockRecords, archive = archive_,
                   before = blockBefore_] {
        if (!running_ || hangingUp_) return;
        for (size_t t = 0; t < rows.size(); ++t) {
          TVQCustomTable& table = Tables.Tables[t];
          if (rows[t] < 0 || !table.GetActive() || table.KnownRecordsCount() == rows[t]) continue;
          if (!table.CutBackTo(rows[t])) {
            // Rows out of place would stay: the read fails instead.
            NoteTableFault(ArchiveTables0701::TableName(ArchiveTables0701::TTable0701(t)), true);
            FailRead();
            return;
          }
        }
        ArchiveHeader = header;
        CurrentBuffer = current;
        RingAddress = address;
        RingLeft = left;
        RingStart = start;
        RingEnd = end;
        RecordSize = size;
        LastIndex = last;
        HourTime = hourTime;
        BlockRecords = block;
        archive_ = archive;
        blockBefore_ = before;
        Ask(pending.Memory, pending.Address, pending.Count, pending.Answer);
      });
  Resend();
}

void TFReadBaza::OutOfTurn() {
  if (!running_ || hangingUp_) return;
  ShowStatus(LangText(kTextOutOfTurn));
  FailRead();
}

void TFReadBaza::Resend() {
  // A ring record after one that holds data is never its bytes.
  if (pending_.Answer == &TFReadBaza::ReceiveArchive && blockBefore_.Anew()) ZerEdeQZ1.ExpectAnswerAnew();
  if (pending_.Memory == TMemory::Ram)
    ZerEdeQZ1.ReadRAM(static_cast<uint16_t>(pending_.Address), pending_.Count);
  else
    ZerEdeQZ1.ReadFlashLarge(pending_.Address, pending_.Count);
}

void TFReadBaza::Answered(int16_t length, const char* buffer) {
  if (!running_ || hangingUp_ || !pending_.Answer) return;
  if (length != pending_.Count || !buffer) {
    // Another length than asked is a bad answer: counted as a repetition
    // (so the read's stop still fires) and asked again.
    const int32_t count = ZerEdeQZ1.GetRepetitionCounter() + 1;
    ZerEdeQZ1.SetRepetitionCounter(count);
    // A bad answer that needs a resend is a repetition to the line's
    // recheck too: the resend's answer waits until the corrector is known.
    LineRecheck.Repeated();
    ZerEdeQZ1Repetition(count);
    // Asked as it was first (its rewind point with it).
    if (running_ && !StopFlag) Ask(pending_.Memory, pending_.Address, pending_.Count, pending_.Answer);
    return;
  }
  // The protocol's buffer is reused by the next request: copy first.
  const std::vector<uint8_t> data(buffer, buffer + length);
  (this->*pending_.Answer)(data);
}

// ---------------------------------------------------------------------------
// Start, break, repetitions

void TFReadBaza::ReadArhive(const std::string& folder, TLangvige* catalogue, TLabel* status,
                            TNewDevCom* link, TDllResultEvent done, TDllResultEvent error) {
  if (running_) {
    // One read at a time: the running one keeps the form and its status
    // line. The caller's own link (when it is another) is freed for it.
    if (link && link != Port) link->Busy = 0;
    callerError_ = error;
    ReportFailed(folder);
    return;
  }
  Langvige = catalogue;
  SetLangTextLanguage(catalogue ? catalogue->GetLanguage() : 0);
  DoneEvent = done;
  callerError_ = error;
  ErrorEvent = {&TFReadBaza::ReadFailedProc, this};
  tableFault_.clear();
  tableFaultSaid_.clear();
  tableFaultText_ = nullptr;
  tableFaultError_ = 0;
  registryFault_ = false;
  if (!OpenTables(folder)) {
    // The viewer holds the tables: nothing is read, and the caller hears so.
    if (link) link->Busy = 0;
    StatusLabel = status;
    ReportFailed(folder, LangText(arcpull::kTextViewerHoldsTables));
    return;
  }
  StartRead(folder, catalogue, status, link);
}

bool TFReadBaza::OpenTables(const std::string& folder) {
  folder_ = folder;
  Reestr = std::make_unique<platform::TIniFile>(platform::JoinPath(folder, kReestrFile));
  Switches = ArchiveTables0701::ReadSwitches(*Reestr);
  // A table that does not open is said once, with the file and why, by the
  // read's end (its status line and box), not by a box of the table's own.
  for (ArchiveTables0701::TTable0701 t : ArchiveTables0701::kTables) Tables[t].ShowOpenFaults = false;
  const auto result = ArchiveTables0701::OpenTables(Tables, folder, ViewerHoldsTables);
  if (!result.Started) {
    CloseTables();
    return false;
  }
  for (ArchiveTables0701::TTable0701 t : ArchiveTables0701::kTables)
    for (const std::string& name : result.Unopened)
      if (name == ArchiveTables0701::TableName(t)) NoteOpenFault(Tables[t], name.c_str());
  return true;
}

void TFReadBaza::CloseTables() { ArchiveTables0701::CloseTables(Tables); }

void TFReadBaza::StartRead(const std::string& folder, TLangvige* catalogue, TLabel* status,
                           TNewDevCom* link) {
  StatusLabel = status;
  Langvige = catalogue;
  Reestr = std::make_unique<platform::TIniFile>(platform::JoinPath(folder, kReestrFile));
  const int address = Reestr->ReadInteger("DeviceConnect", "NetAddress", 201);
  Port = link;
  StopFlag = false;
  running_ = true;
  hangingUp_ = false;
  pending_ = {};
  if (!link) {
    // Nothing to read over: the read ends as failed.
    EndRead();
    ErrorEvent(kResultError);
    return;
  }
  ZerEdeQZ1.SetDeviceComm(link);
  ZerEdeQZ1.SetSlaveNetAddress(static_cast<uint8_t>(address & 0xFF));
  if (status) ZerEdeQZ1.SetTimeOut(StatusTag(status));
  const int modem = Reestr->ReadInteger("DeviceConnect", "Modem", 1);
  ZerEdeQZ1.NullByteEnabled = modem != 1;
  // Repetitions count towards the stop within this read only.
  ZerEdeQZ1.SetRepetitionCounter(0);
  rewindRun_ = ZerEdeQZ1.NewRewindRun();
  ZerEdeQZ1.GetDeviceID();
}

void TFReadBaza::BreakRead() {
  if (!running_ || hangingUp_) return;  // nothing runs (or the read is over)
  LineRecheck.Disarm();
  ZerEdeQZ1.BreakTransmit();
  CloseTables();
  ZerEdeQZ1.SetRepetitionCounter(0);
  if (Port) Port->Busy = 0;
  StopFlag = true;
  running_ = false;
  // A break ends automatic reading. The read date stays the last whole
  // read's: a stopped read (the caller's break, the repetition limit) is no
  // read. A registry file that cannot be written is said in place of the
  // break's text.
  if (Reestr && (registryFault_ || !WriteRegistryKeys({{"AutoRead", "0"}}))) {
    ShowStatus(library::FileFaultText(library::kTextRegistryWriteFault, Reestr->FileName(), tableFaultError_));
    return;
  }
  ShowStatus(CatalogueText(338));
}

void TFReadBaza::ZerEdeQZ1Repetition(int32_t count) {
  if (!running_ || hangingUp_) return;
  if (StatusLabel) StatusLabel->setText(StatusLabel->text() + "|");
  if (count >= kRepetitionLimit) {
    ZerEdeQZ1.BreakTransmit();
    BreakRead();
    ErrorEvent(kResultError);
  }
}

// ---------------------------------------------------------------------------
// End of a read

void TFReadBaza::ReadFailedProc(void* self, uint8_t) {
  auto* form = static_cast<TFReadBaza*>(self);
  form->ReportFailed(form->folder_);
}

void TFReadBaza::ReportFailed(const std::string& folder, const std::string& why) {
  if (!why.empty()) ShowStatus(why);
  const std::string said =
      !why.empty() ? why : StatusLabel ? library::StatusReason(StatusLabel->text().toStdString()) : std::string();
  const std::string serial = platform::TIniFile(platform::JoinPath(folder, kReestrFile))
                                 .ReadString(kSectionInfo, "SerialDevice", CatalogueText(7));
  platform::ShowMessageModeless(LangText(library::kTextUpdateFailed) + serial + (said.empty() ? "" : "\n" + said),
                                LangText(library::kTextUpdateFailedCaption));
  callerError_(kResultError);
}

void TFReadBaza::EndRead() {
  running_ = false;
  hangingUp_ = false;
  LineRecheck.Disarm();
  HangUpTimer.SetEnabled(false);
  ZerEdeQZ1.BreakTransmit();
  CloseTables();
  if (Port) Port->Busy = 0;
}

void TFReadBaza::FailRead() {
  if (!running_) return;
  EndRead();
  ErrorEvent(kResultError);
}

void TFReadBaza::FinishRead() {
  if (!running_ || hangingUp_) return;
  LineRecheck.Disarm();  // nothing more is asked of the corrector
  if (StopFlag) {
    // A stopped read: no callback, no hang-up and no read date.
    CloseTables();
    if (Port) Port->Busy = 0;
    running_ = false;
    ShowStatus("BreakRead");
    return;
  }
  const uint32_t now = NowMinutes();
  if (Reestr->ReadInteger(kSectionInfo, "AutoRead", 0) != 0) {
    const uint32_t next = arcpull::NextAutoReadTime(
        now, Reestr->ReadInteger(kSectionInfo, "IntervalAutoread", 1),
        Reestr->ReadInteger(kSectionInfo, "AutoReadTime", 0),
        Reestr->ReadString(kSectionInfo, "NextAutoReadTime", "0"));
    WriteRegistryKeys({{"NextAutoReadTime", std::to_string(next)}});
  }
  CloseTables();
  ZerEdeQZ1.BreakTransmit();
  // The read date only for a read that ends whole: a table that failed
  // ends it as failed, and so does a registry file that cannot be written
  // (named, its earlier content kept as it was).
  if (tableFault_.empty()) WriteUserDateRead();
  if (tableFault_.empty())
    ShowStatus("OK");
  else if (!tableFaultSaid_.empty())
    ShowStatus(tableFaultSaid_);
  else
    ShowStatus(library::FileFaultText(tableFaultText_, tableFault_, tableFaultError_));
  // The line is hung up before the caller hears of the end, so it never
  // starts the next device while DTR drops and the AT commands go out.
  hangingUp_ = true;
  hangUpStep_ = 0;
  HangUpStep();
}

void TFReadBaza::HangUpStep() {
  if (!hangingUp_) return;
  HangUpTimer.SetEnabled(false);
  TNewDevCom* port = Port;
  switch (hangUpStep_++) {
    case 0:
      if (port) port->SetDTR(false);
      break;
    case 1:
      if (port) port->ModemCommand("AT+++AT");
      break;
    case 2:
      if (port) port->ModemCommand("ATH");
      break;
    default: {
      if (port) port->SetDTR(true);
      const bool ok = tableFault_.empty();
      EndRead();
      if (ok)
        DoneEvent(kResultDone);
      else
        ErrorEvent(kResultError);
      return;
    }
  }
  HangUpTimer.SetEnabled(true);
}
