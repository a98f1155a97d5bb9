// The data steps of a 07.01 read: the current data (three RAM answers, one
// Current row stamped with the PC's minute), the archive header and the
// five ring archives, each from the record after the last one stored.
#include "arcpull/TFReadBaza.h"
#include "platform/ByteOrder.h"

using ArchiveTables0701::TTable0701;

namespace {

// The rings in reading order.
struct TArchiveStep {
  TTable0701 Table;
  int HeaderWord;  // the ring counter's word of the header
  int ArchiveTables0701::TArchiveSwitches0701::*Switch;
  const char* Text;
};

using Switches0701 = ArchiveTables0701::TArchiveSwitches0701;
const TArchiveStep kArchives[5] = {
    {TTable0701::Houre, 2, &Switches0701::ReadLogHoure, " [ чтение часового архива ] "},
    {TTable0701::Day, 1, &Switches0701::ReadLogDay, " [ чтение суточного архива ] "},
    {TTable0701::Edit, 4, &Switches0701::ReadLogEdit, " [ чтение архива редакций ] "},
    {TTable0701::Event, 5, &Switches0701::ReadLogError, " [ чтение архива сообщений ] "},
    {TTable0701::User, 3, &Switches0701::ReadLogUser, " [ чтение архива пользователя ] "},
};

constexpr uint16_t kCurrentAddress[3] = {0x200, 0x250, 0x2A0};
constexpr const char* kCurrentPercent[3] = {" 0% ", " 30% ", " 80% "};

}  // namespace

// ---------------------------------------------------------------------------
// Current data and header

void TFReadBaza::ReadCurrent1() {
  if (Stopped()) return;
  Ask(TMemory::Ram, kCurrentAddress[0], 80, &TFReadBaza::ReceiveCurrent1);
  ShowStatus(Progress() + kCurrentPercent[0] + kTextCurrent + " ");
}

void TFReadBaza::ReadCurrent2() {
  if (Stopped()) return;
  Ask(TMemory::Ram, kCurrentAddress[1], 80, &TFReadBaza::ReceiveCurrent2);
  ShowStatus(Progress() + kCurrentPercent[1] + kTextCurrent + " ");
}

void TFReadBaza::ReadCurrent3() {
  if (Stopped()) return;
  Ask(TMemory::Ram, kCurrentAddress[2], 80, &TFReadBaza::ReceiveCurrent3);
  ShowStatus(Progress() + kCurrentPercent[2] + kTextCurrent + " ");
}

void TFReadBaza::ReceiveCurrent1(std::span<const uint8_t> data) {
  std::copy(data.begin(), data.end(), CurrentBuffer.begin());
  ReadCurrent2();
}

void TFReadBaza::ReceiveCurrent2(std::span<const uint8_t> data) {
  std::copy(data.begin(), data.end(), CurrentBuffer.begin() + 80);
  ReadCurrent3();
}

void TFReadBaza::ReceiveCurrent3(std::span<const uint8_t> data) {
  std::copy(data.begin(), data.end(), CurrentBuffer.begin() + 160);
  // The record is appended only once all three parts are in.
  const uint32_t pcTime = NowMinutes();
  ZerEdeQZ1.BreakTransmit();
  auto& table = Tables[TTable0701::Current];
  if (table.GetActive() && !ArchiveTables0701::AppendCurrent(table, pcTime, CurrentBuffer))
    NoteTableFault(ArchiveTables0701::TableName(TTable0701::Current), true);
  ReadHeader();
}

void TFReadBaza::ReadHeader() {
  if (Stopped()) return;
  Ask(TMemory::Flash, 0, 44, &TFReadBaza::ReceiveHeader);
}

void TFReadBaza::ReceiveHeader(std::span<const uint8_t> data) {
  for (size_t w = 0; w < ArchiveHeader.size(); ++w) ArchiveHeader[w] = platform::LoadLe32(data.data() + w * 4);
  StartArchive(0);
}

// ---------------------------------------------------------------------------
// Ring archives

void TFReadBaza::StartArchive(int index) {
  for (; index < 5; ++index) {
    const TArchiveStep& step = kArchives[index];
    archive_ = index;
    if (Switches.*step.Switch == 0) continue;
    auto& table = Tables[step.Table];
    if (!table.GetActive()) continue;  // named at the end; nowhere to store
    const arcpull::TRing0701 ring =
        index == 0 ? arcpull::HourRing(ArchiveHeader[7]) : index == 1 ? arcpull::kDayRing
                                                         : index == 2 ? arcpull::kEditRing
                                                         : index == 3 ? arcpull::kEventRing
                                                                      : arcpull::kUserRing;
    const uint32_t counter = ArchiveHeader[step.HeaderWord];
    const auto plan = arcpull::PlanRing(ring, counter, ArchiveTables0701::LastMarker(table, step.Table));
    LastIndex = plan.First - 1;  // 0xFFFFFFFF before record 0
    RingLeft = plan.Count;
    RingAddress = plan.Address;
    if (index == 0) HourTime = ArchiveHeader[0] + 3600u * plan.First;
    blockBefore_.Start();
    RingStart = ring.Start;
    RingEnd = ring.End();
    RecordSize = ring.Size;
    BlockRecords = RingLeft > 0 ? 1 : 0;
    if (RingAddress + RecordSize * BlockRecords > RingEnd) BlockRecords = (RingEnd - RingAddress) / RecordSize;
    if (Stopped()) return;
    if (RingLeft == 0 || BlockRecords == 0) continue;
    Ask(TMemory::Flash, RingAddress, static_cast<uint8_t>(RecordSize * BlockRecords),
        &TFReadBaza::ReceiveArchive);
    ShowStatus(Progress() + ": " + std::to_string(RingLeft) + step.Text);
    return;
  }
  // The read is dated and reported for good: once the line lets it (the
  // last record taken may be the one before's duplicate, the read then
  // going back to it); failed as at a time-out where another exchange
  // takes the line meanwhile.
  ZerEdeQZ1.HandOn(rewindRun_, [this] { FinishRead(); }, ZerEdeQZ1.FailsAsAtATimeOut());
}

void TFReadBaza::ReceiveArchive(std::span<const uint8_t> data) {
  if (Stopped()) return;
  blockBefore_.Took(data, archive_ != 0);
  const TArchiveStep& step = kArchives[archive_];
  auto& table = Tables[step.Table];
  for (size_t offset = 0; offset + RecordSize <= data.size() && RingLeft > 0; offset += RecordSize) {
    const auto record = data.subspan(offset, RecordSize);
    ++LastIndex;
    const uint32_t time = archive_ == 0 ? HourTime : platform::LoadLe32(record.data());
    if (!ArchiveTables0701::AppendRing(table, step.Table, time, record, LastIndex)) {
      // A row that did not reach the file: the rest of this archive waits
      // for the next read, which goes on after the last row stored.
      NoteTableFault(ArchiveTables0701::TableName(step.Table), true);
      StartArchive(archive_ + 1);
      return;
    }
    if (archive_ == 0) HourTime += 3600;
    --RingLeft;
    RingAddress += RecordSize;
  }
  BlockRecords = RingLeft > 0 ? 1 : 0;
  if (RingAddress >= RingEnd) RingAddress = RingStart;
  if (RingAddress + RecordSize * BlockRecords > RingEnd) BlockRecords = (RingEnd - RingAddress) / RecordSize;
  ShowStatus(Progress() + ": " + std::to_string(RingLeft) + step.Text);
  if (Stopped()) return;
  if (RingLeft > 0 && BlockRecords > 0) {
    Ask(TMemory::Flash, RingAddress, static_cast<uint8_t>(RecordSize * BlockRecords),
        &TFReadBaza::ReceiveArchive);
    return;
  }
  StartArchive(archive_ + 1);
}
