/*
 * Reads one module's image out of flash as a chain of steps driven by answers: a Request step
 * sends one read, and the matching Receive step checks the length, stores the bytes and sends the
 * next request. StartModule sets the chain going through passport, corrections, current record and
 * header, then StartRing and RequestBlock loop over the four rings. Device facts go to the ini
 * file through WriteImageIni, records into Tables. Two flags steer the chain: running_ drops
 * answers that come after the end, StopFlag ends the module at its next step. EndModule closes a
 * module and reports it, while Abandon closes it without OnModuleEnd.
 */
#include "devfeed/LoggerImageReader.h"

#include <QLabel>
#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "devfeed/WalkOutcome.h"
#include "link/k47/ZerEdeQZ_LK47_08_01.h"
#include "platform/ByteOrder.h"
#include "platform/Convert.h"
#include "platform/IniFile.h"
#include "platform/MessageService.h"
#include "platform/Paths.h"
#include "platform/WallClock.h"
#include "registry/DeviceText.h"
#include "registry/LangText.h"
#include "registry/Langvige.h"
#include "registry/RegistryFiles.h"

using ArchiveTables0701::TTable0701;

namespace loggerimage {

// Worked case for the hour ring (28-byte records): 240 / 28 gives 8 records, 224 bytes. From
// record 1076, address 68864, that would run to 69088, past the end at 68976, so n becomes 112 /
// 28 = 4. An address at or past the end gives 0; RequestBlock wraps the address first, so it does
// not ask from there.
uint32_t BlockRecords(const arcpull::TRing0701& ring, uint32_t address, uint32_t left) {
  uint32_t n = std::min(kBlockBytes / ring.Size, left);
  if (address + n * ring.Size > ring.End()) n = address < ring.End() ? (ring.End() - address) / ring.Size : 0;
  return n;
}

}  // namespace loggerimage

namespace {

constexpr int kTextProgress = 40;
constexpr int kTextReadingOf = 360;
constexpr int kTextNotCompleted = 361;

// HeaderWord counts from 1 because word 0 of the header is the time; the ring's counter is
// therefore RingCounters[HeaderWord - 1].
struct TImageRing {
  TTable0701 Table;
  int HeaderWord;  // 1..5
  arcpull::TRing0701 Ring;
  const char* Label;
};

// The order hour, day, edit, event is shared with TRingStep, ringNew_, ringStored_ and
// kTextRingNames, which are all indexed by the same step. Reordering one means reordering them
// all. TRingStep::Done has no entry, so step must stay within 0..3.
const TImageRing& RingOf(int step) {
  static const TImageRing kRings[4] = {
      {TTable0701::Houre, 2, loggerimage::kHourRing, " [ чтение часового архива ] "},
      {TTable0701::Day, 1, loggerimage::kDayRing, " [ чтение суточного архива ] "},
      {TTable0701::Edit, 4, loggerimage::kEditRing, " [ чтение архива редакций ] "},
      {TTable0701::Event, 5, loggerimage::kEventRing, " [ чтение архива сообщений ] "},
  };
  return kRings[step];
}

// The passport's texts: (offset, length, key).
struct TPassportText {
  uint32_t Offset;
  uint32_t Length;
  const char* Key;
};
// The texts follow each other without gaps from byte 8 and end at 208 + 40 = 248, exactly
// kPassportSize. The bytes before them hold the two numbers ReceivePassport reads itself.
constexpr TPassportText kPassportTexts[] = {{8, 80, "NameFirm"},
                                            {88, 80, "AddressFirm"},
                                            {168, 20, "NameBoss"},
                                            {188, 20, "NameUser"},
                                            {208, 40, "NameFlowMeter"}};

// One key per 14-byte entry, in the order of the image; ReceiveCorrections adds the suffixes 1 to
// 5 to each. The first three are the gas entries it decodes as values.
constexpr const char* kCorrectionKeys[5] = {"Ro", "Xa", "Xy", "LastEditAdmin", "LastEditOperator"};

// What a module that was not read whole lacks, and why.
const char* const kTextPartsNotRead[3] = {"not read: ", "не прочитаны: ", "не прочитано: "};
// Indexed by TPart for the first three rows; the last row stands for the archives, which Shortfall
// names when the header was the read under way or still to come.
const char* const kTextParts[4][3] = {
    {"passport", "паспорт", "паспорт"},
    {"last changes", "последние изменения", "останні зміни"},
    {"current data", "текущие данные", "поточні дані"},
    {"archives", "архивы", "архіви"},
};
const char* const kTextRecordsOf[3] = {" of ", " из ", " з "};
const char* const kTextRecordsNotRead[3] = {" new archive records not read (", " новых записей архивов не прочитаны (",
                                            " нових записів архівів не прочитано ("};
const char* const kTextArchivesClose[3] = {" archives)", ")", ")"};
const char* const kTextArchivesOpen[3] = {"", "архивы: ", "архіви: "};
const char* const kTextRingNames[4][3] = {
    {"hour", "часовой", "годинний"},
    {"day", "суточный", "добовий"},
    {"edit", "редакций", "редагувань"},
    {"event", "сообщений", "повідомлень"},
};
const char* const kTextCutByAnswer[3] = {"an answer was not the one asked for", "ответ не на запрос",
                                         "відповідь не на запит"};
const char* const kTextCutByTable[3] = {"its table could not take them", "таблица не приняла их",
                                        "таблиця не прийняла їх"};

}  // namespace

TLoggerImageReader::TLoggerImageReader() {
  DateTimeQZ1.Century = 0;
  DateTimeQZ1.ShowCentury = false;
  DateTimeQZ1.ShowSecond = false;
}

// Defined here, where TLangvige and TIniFile are complete types: the header only declares them,
// and the unique_ptr members need the full types to delete them.
TLoggerImageReader::~TLoggerImageReader() = default;

// The owner's catalogue comes first, then the one StartModule makes. Without either, or when the
// lookup throws, the text is empty, so a missing status text does not interrupt a read.
std::string TLoggerImageReader::Text(int index) const {
  const TLangvige* catalogue = Catalogue ? Catalogue : ownCatalogue_.get();
  if (!catalogue) return {};
  try {
    return catalogue->GetMes(int16_t(index));
  } catch (const std::exception&) {
    return {};
  }
}

void TLoggerImageReader::Show(const std::string& text) {
  if (StatusControl) StatusControl->setText(QString::fromStdString(text));
}

// The identity is written to the ini file before the unfinished check, so a module the logger is
// still reading gets its folder and identity too. Link may be null only as far as the condition
// text; StartRead uses it unchecked.
void TLoggerImageReader::StartModule(const SModuleInfoRAM& info) {
  if (!Catalogue && !ownCatalogue_) ownCatalogue_ = std::make_unique<TLangvige>();
  TypeDevice = info.TypeDevice;
  VersionDevice = info.VersionDevice;
  IDDevice = info.IDDevice;
  SerialDevice = info.SerialDevice;
  ConditionDevice = info.ConditionDevice;
  ReadNotDone = info.ReadNotDone;
  NetAddress = info.NetAddress;
  FlashBase = info.pFlash;
  // Set before the first ini write: if that write fails, Abandon does its full work only while
  // running_ is true.
  running_ = true;
  part_ = TPart::Passport;
  for (int r = 0; r < 4; ++r) ringNew_[r] = ringStored_[r] = 0;

  // The version comes in hundredths: 701 becomes 7.01.
  const std::string version = platform::FloatToStrFixed(VersionDevice / 100.0L, 10, 2);
  const std::string condition = Link ? Link->GetDeviceConditionStr(ConditionDevice) : std::string();
  const std::string serial = std::to_string(SerialDevice);
  Show("№" + serial);
  // Digits only: the folder stays a direct child of the root.
  ModuleFolder = platform::JoinPath(RootFolder, registry::DeviceFolderName(SerialDevice, IDDevice));
  // A folder that cannot be made only brings up a message here. The module goes on to the ini
  // write below, and it is a refusal there that ends it.
  if (!platform::DirectoryExists(ModuleFolder) && !platform::ForceDirectories(ModuleFolder))
    platform::ShowMessageModeless("Cannot create " + ModuleFolder, "Error.");
  imageIni_ = std::make_unique<platform::TIniFile>(platform::JoinPath(ModuleFolder, registry::kNetworkFile));
  if (!WriteImageIni([&](platform::TIniText& ini) {
        ini.WriteString(registry::kSectionDeviceConnect, "NetAddress", std::to_string(NetAddress));
        ini.WriteString(registry::kSectionDeviceInfo, "TypeDevice", std::to_string(TypeDevice));
        ini.WriteString(registry::kSectionDeviceInfo, "VersionDevice", version);
        ini.WriteString(registry::kSectionDeviceInfo, "IDDevice", std::to_string(IDDevice));
        ini.WriteString(registry::kSectionDeviceInfo, "SerialDevice", serial);
        ini.WriteString(registry::kSectionDeviceInfo, "ConditionDevice", condition);
      }))
    return;
  if (ReadNotDone) {
    if (Variant == TVariant::Logger) {
      const std::string why = Text(kTextReadingOf) + serial + Text(kTextNotCompleted);
      Show(why);
      // The module is closed before the callback, so the owner finds none open when it acts on the
      // stop. The tables need no closing, as they are opened only further down.
      running_ = false;
      imageIni_.reset();
      if (OnWalkStopped) OnWalkStopped(why);
      return;
    }
    Show(Text(kTextReadingOf) + " " + serial + " " + Text(kTextNotCompleted));
  }
  ArchiveTables0701::OpenTables(Tables, ModuleFolder, {});
  StartRead();
}

void TLoggerImageReader::StartRead() {
  // Abandon leaves StopFlag set, and so does a stop in the module before; uncleared, it would end
  // this module at its first Read.
  StopFlag = false;
  // Taken once per module: the rewind points of its blocks and the final HandOn all carry this
  // same run number.
  rewindRun_ = Link->NewRewindRun();
  RequestPassport();
}

// The changes are made on a copy of the text and written in one go. On false the module is already
// closed and imageIni_ is null, so a caller must return at once and touch neither.
bool TLoggerImageReader::WriteImageIni(const std::function<void(platform::TIniText&)>& fill) {
  platform::TIniText text = imageIni_->Text();
  fill(text);
  int error = 0;
  if (imageIni_->WriteText(text, &error)) return true;
  // The path is copied first because Abandon destroys imageIni_.
  const std::string path = imageIni_->FileName();
  Abandon();
  if (OnRegistryFault) OnRegistryFault(path, error);
  return false;
}

void TLoggerImageReader::Read(uint32_t offset, uint32_t length,
                              void (TLoggerImageReader::*step)(int16_t, char*)) {
  if (StopFlag) {
    EndModule(TCut::Stop);
    return;
  }
  // The answer step is installed before the request goes out. Its running_ test discards an answer
  // that arrives after the module was ended or abandoned.
  Link->OnReceiveExecuted = [this, step](int16_t Length, char* Buffer) {
    if (running_) (this->*step)(Length, Buffer);
  };

  // The length travels as one byte, so a request must not exceed 255; the largest here is the
  // passport with 248, and ring blocks stay within 240.
  Link->ReadFlashLarge(FlashBase + offset, uint8_t(length));
}

// The stop is tested before the length, so even a good answer is not stored once a stop was asked
// for. On false EndModule has already run and the caller must return without using the buffer.
bool TLoggerImageReader::AnswerFits(int16_t length, uint32_t expected) {
  if (StopFlag) {
    EndModule(TCut::Stop);
    return false;
  }
  if (length < 0 || uint32_t(length) != expected) {
    // Not the block asked for: nothing of it is stored, and the module ends
    // here rather than fill a table with shifted records.
    EndModule(TCut::Answer);
    return false;
  }
  return true;
}

void TLoggerImageReader::RequestPassport() {
  // A pressure sensor serial already in the ini file means the passport was stored by an earlier
  // read, and it is not asked for again. A missing or zero serial has it read each time.
  if (imageIni_->ReadInteger(registry::kSectionDeviceInfo, "SerialSensorPressure", 0) != 0) {
    RequestCorrections();
    return;
  }
  part_ = TPart::Passport;
  Show(Text(kTextProgress) + " 0%");
  Read(loggerimage::kPassport, loggerimage::kPassportSize, &TLoggerImageReader::ReceivePassport);
}

void TLoggerImageReader::ReceivePassport(int16_t length, char* buffer) {
  if (!AnswerFits(length, loggerimage::kPassportSize)) return;
  const auto* b = reinterpret_cast<const uint8_t*>(buffer);
  if (!WriteImageIni([&](platform::TIniText& ini) {
        ini.WriteString(registry::kSectionDeviceInfo, "SerialSensorPressure",
                        std::to_string(int32_t(platform::LoadLe32(b))));
        ini.WriteString(registry::kSectionDeviceInfo, "DN", std::to_string(platform::LoadLe16(b + 4)));
        for (const TPassportText& t : kPassportTexts)
          ini.WriteString(registry::kSectionDeviceInfo, t.Key,
                          library::SanitizedDeviceText(buffer + t.Offset, t.Length));
      }))
    return;
  RequestCorrections();
}

void TLoggerImageReader::RequestCorrections() {
  part_ = TPart::Corrections;
  Show(Text(kTextProgress) + " 0%");
  Read(loggerimage::kCorrections, loggerimage::kCorrectionsSize, &TLoggerImageReader::ReceiveCorrections);
}

void TLoggerImageReader::ReceiveCorrections(int16_t length, char* buffer) {
  if (!AnswerFits(length, loggerimage::kCorrectionsSize)) return;
  const auto* b = reinterpret_cast<const uint8_t*>(buffer);
  auto corrections = [&](platform::TIniText& ini) {
    // Five entries of 14 bytes make up the 70 bytes: date at 0, new value at 4, old value at 8,
    // code at 12 and one more byte at 13. Entry 3, for example, starts at byte 42.
    for (int e = 0; e < 5; ++e) {
      const uint8_t* entry = b + 14 * e;
      const uint32_t date = platform::LoadLe32(entry);
      const uint32_t dataNew = platform::LoadLe32(entry + 4);
      const uint32_t dataOld = platform::LoadLe32(entry + 8);
      const uint8_t code = entry[12];
      SDeviceDateTime dt{};
      DateTimeQZ1.SecToDateTime(&date, &dt);
      const std::string key = kCorrectionKeys[e];
      // The gas entries are shown as values; the last changes as raw numbers.
      const bool asValues = e < 3;
      ini.WriteString(registry::kSectionDeviceInfo, key + "1", DateTimeQZ1.DateTimeToText(dt));
      ini.WriteString(registry::kSectionDeviceInfo, key + "2",
                      asValues ? Decoder.DataEditLog(code, dataNew) : std::to_string(dataNew));
      ini.WriteString(registry::kSectionDeviceInfo, key + "3",
                      asValues ? Decoder.DataEditLog(code, dataOld) : std::to_string(dataOld));
      ini.WriteString(registry::kSectionDeviceInfo, key + "4", std::to_string(code));
      ini.WriteString(registry::kSectionDeviceInfo, key + "5", std::to_string(entry[13]));
    }
  };
  if (!WriteImageIni(corrections)) return;
  RequestCurrent();
}

void TLoggerImageReader::RequestCurrent() {
  part_ = TPart::Current;
  Show(Text(kTextProgress) + " 0%");
  Read(loggerimage::kCurrent, loggerimage::kCurrentSize, &TLoggerImageReader::ReceiveCurrent);
}

void TLoggerImageReader::ReceiveCurrent(int16_t length, char* buffer) {
  if (!AnswerFits(length, loggerimage::kCurrentSize)) return;
  const QDateTime now = platform::Now();
  // The row is given the PC's clock, counted in minutes, not a time taken from the image.
  const uint32_t pcTime = arcpull::MinuteCount(now.date().year(), now.date().month(), now.date().day(),
                                               now.time().hour(), now.time().minute());
  Link->BreakTransmit();
  ArchiveTables0701::AppendCurrent(
      Tables[TTable0701::Current], pcTime,
      std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(buffer), loggerimage::kCurrentSize));
  Show(Text(kTextProgress) + " 100%");
  RequestHeader();
}

void TLoggerImageReader::RequestHeader() {
  part_ = TPart::Header;
  Read(loggerimage::kHeader, loggerimage::kHeaderSize, &TLoggerImageReader::ReceiveHeader);
}

void TLoggerImageReader::ReceiveHeader(int16_t length, char* buffer) {
  if (!AnswerFits(length, loggerimage::kHeaderSize)) return;
  const auto* b = reinterpret_cast<const uint8_t*>(buffer);
  HeaderTime = platform::LoadLe32(b);
  // Words 1 to 5 lie at bytes 4 to 23, little-endian, and land in RingCounters[0] to [4].
  for (int w = 1; w <= 5; ++w) RingCounters[w - 1] = platform::LoadLe32(b + 4 * w);
  // What the module holds that the tables do not: a module is whole only
  // when all of it is stored.
  part_ = TPart::Rings;
  // The counts are fixed before any block is stored, because storing moves the tables' last
  // markers. EndModule later holds ringStored_ against them.
  for (int step = 0; step < 4; ++step) {
    const TImageRing& r = RingOf(step);
    ringNew_[step] = arcpull::PlanRing(r.Ring, RingCounters[r.HeaderWord - 1],
                                       ArchiveTables0701::LastMarker(Tables[r.Table], r.Table))
                         .Count;
  }
  StartRing(TRingStep::Hour);
}

// Plans one ring and asks its first block, or passes straight to the next ring when there is
// nothing to read. With all four empty the calls nest five deep, down to Done.
void TLoggerImageReader::StartRing(TRingStep step) {
  ring_ = step;
  if (step == TRingStep::Done) {
    // The module is dated and handed on for good: once the line lets it
    // (the last block taken may be the one before's duplicate, the read
    // then going back to it); cut short as at a time-out where another
    // exchange takes the line meanwhile.
    Link->HandOn(rewindRun_, [this] { EndModule(TCut::None); }, Link->FailsAsAtATimeOut());
    return;
  }
  if (StopFlag) {
    EndModule(TCut::Stop);
    return;
  }
  const TImageRing& r = RingOf(int(step));
  const uint32_t counter = RingCounters[r.HeaderWord - 1];
  const auto last = ArchiveTables0701::LastMarker(Tables[r.Table], r.Table);
  // A table that could not be opened takes nothing from its ring.
  const bool open = Tables[r.Table].GetActive();
  // The new records; a counter that went back below the stored numbers (the
  // corrector restarted that archive) is read as for an empty table, so the
  // new records are kept rather than skipped until the counter passes them.
  const arcpull::TRingPlan0701 plan = arcpull::PlanRing(r.Ring, counter, last);
  // A closed table gets no requests, but its count in ringNew_ stands, so records it should have
  // taken still keep the module from being whole.
  RingLeft = open ? plan.Count : 0;
  // Holds the number of the last record handled; ReceiveBlock increments it before use, so the
  // wrapped value turns into 0 for the first record.
  LastIndex = plan.First - 1;  // 0xFFFFFFFF before record 0
  RingAddress = plan.Address;
  // Hour records are timed by their number: record 10 is HeaderTime + 36000. This holds only while
  // HourTime and LastIndex advance together.
  if (step == TRingStep::Hour) HourTime = HeaderTime + 3600u * plan.First;
  blockBefore_.Start();
  if (RingLeft == 0) {
    StartRing(TRingStep(int(step) + 1));
    return;
  }
  RequestBlock();
}

// Example: 20 hour records left from record 1076. The first block takes 4 up to the ring's end,
// the address wraps to the start, and two blocks of 8 follow. BlocksLeft is a rounded-down
// estimate from the present block size, so it shows 5, then 2, then 1.
void TLoggerImageReader::RequestBlock() {
  const TImageRing& r = RingOf(int(ring_));
  if (RingAddress >= r.Ring.End()) RingAddress = r.Ring.Start;
  BlockRecords = loggerimage::BlockRecords(r.Ring, RingAddress, RingLeft);
  BlocksLeft = BlockRecords ? RingLeft / BlockRecords : 0;
  Show(Text(kTextProgress) + " " + std::to_string(BlocksLeft) + r.Label);
  // Must follow the wrap and come before the request: the point saves the address as it will be
  // asked, and has to exist when the answer arrives. With a stop pending, Read sends nothing,
  // hence the StopFlag test on the next line.
  AskBlockFromHere();
  if (blockBefore_.Anew() && !StopFlag) Link->ExpectAnswerAnew();
  Read(RingAddress, BlockRecords * r.Ring.Size, &TLoggerImageReader::ReceiveBlock);
}

bool TLoggerImageReader::OutOfTurn() {
  if (!running_) return false;
  EndModule(TCut::Answer);
  return true;
}

// Saves the row counts of all open ring tables, not just the current one, since a duplicate may
// come to light after the read has moved on to the next ring.
void TLoggerImageReader::AskBlockFromHere() {
  struct TRows {
    TTable0701 table;
    int32_t count;
  };
  std::vector<TRows> rows;
  for (int step = 0; step < 4; ++step) {
    TVQCustomTable& table = Tables[RingOf(step).Table];
    if (table.GetActive()) rows.push_back({RingOf(step).Table, table.KnownRecordsCount()});
  }
  // Copied to a std::array because capturing the built-in array by initialiser would keep only a
  // pointer to the live counters.
  std::array<uint32_t, 4> stored;
  std::copy(std::begin(ringStored_), std::end(ringStored_), stored.begin());
  Link->SetRewindPoint(rewindRun_, [this, rows, stored, ring = ring_, address = RingAddress, left = RingLeft,
                                    last = LastIndex, hourTime = HourTime, before = blockBefore_] {
    if (!running_) return;
    for (const TRows& r : rows) {
      TVQCustomTable& table = Tables[r.table];
      // A table that cannot be cut back would keep rows out of place: the
      // module ends cut short instead.
      if (table.KnownRecordsCount() != r.count && !table.CutBackTo(r.count)) {
        EndModule(TCut::Answer);
        return;
      }
    }
    std::copy(stored.begin(), stored.end(), std::begin(ringStored_));
    part_ = TPart::Rings;
    // The read may have reached a later ring or Done by now, so ring_ goes back together with its
    // address, count, number and hour time. RequestBlock then works out the block afresh and sets
    // a new rewind point.
    ring_ = ring;
    RingAddress = address;
    RingLeft = left;
    LastIndex = last;
    HourTime = hourTime;
    blockBefore_ = before;
    RequestBlock();
  });
}

// Stores the records one by one, then asks the next block or moves to the next ring. BlockRecords
// still holds the count RequestBlock asked for, which is what the length is checked against.
void TLoggerImageReader::ReceiveBlock(int16_t length, char* buffer) {
  const TImageRing& r = RingOf(int(ring_));
  if (!AnswerFits(length, BlockRecords * r.Ring.Size)) return;
  const auto* b = reinterpret_cast<const uint8_t*>(buffer);
  blockBefore_.Took(std::span<const uint8_t>(b, size_t(length)), ring_ != TRingStep::Hour);
  TVQCustomTable& table = Tables[r.Table];
  for (uint32_t i = 0; i < BlockRecords; ++i) {
    const uint8_t* record = b + i * r.Ring.Size;
    // Number, hour time, address and count advance even when the table refuses the record. The
    // following records keep their right numbers and times, and the refusal shows only as a lower
    // ringStored_.
    ++LastIndex;
    uint32_t time;
    if (ring_ == TRingStep::Hour) {
      time = HourTime;
      HourTime += 3600;
    } else {
      time = platform::LoadLe32(record);
    }
    if (ArchiveTables0701::AppendRing(table, r.Table, time, std::span<const uint8_t>(record, r.Ring.Size),
                                      LastIndex))
      ++ringStored_[int(ring_)];
    --RingLeft;
    RingAddress += r.Ring.Size;
  }
  if (RingLeft != 0) {
    RequestBlock();
    return;
  }
  StartRing(TRingStep(int(ring_) + 1));
}

// Only the first call for a module has effect. A module is whole when nothing cut it, the rings
// were reached and each ring stored at least its planned count.
void TLoggerImageReader::EndModule(TCut cut) {
  if (!running_) return;
  TModuleEnd end;
  end.Whole = cut == TCut::None && part_ == TPart::Rings;
  for (int r = 0; r < 4; ++r) end.Whole = end.Whole && ringStored_[r] >= ringNew_[r];
  // The read date is the end of the last read that stored all the module
  // held; a file that takes no date ends the module as any refused write.
  if (end.Whole && !WriteImageIni([](platform::TIniText& ini) {
        ini.WriteString(registry::kSectionDeviceInfo, "UserDateRead", registry::ReadDateText(platform::Now()));
      }))
    return;
  // Without a cut, only a ring short of its count leads here, so the table is named as the cause.
  if (!end.Whole)
    end.Shortfall = Shortfall(LangText(cut == TCut::Answer ? kTextCutByAnswer
                                       : cut == TCut::Stop ? devfeed::kTextReadingStopped
                                                           : kTextCutByTable));
  // Everything is closed before the callback, which gets a local copy of the result; a module
  // started from there finds nothing of this one open.
  running_ = false;
  ArchiveTables0701::CloseTables(Tables);
  imageIni_.reset();
  if (OnModuleEnd) OnModuleEnd(end);
}

// Names the parts from part_ on, so a cut at the current record gives "current data, archives". In
// the rings it counts records: with 300, 12, 8 and 5 new and 64 hour records stored, 325 - 64
// gives "261 of 325".
std::string TLoggerImageReader::Shortfall(const std::string& why) const {
  std::string text = "№ " + std::to_string(SerialDevice) + ", ";
  if (part_ != TPart::Rings) {
    // Nothing of the archives was read: the parts from the one asked on.
    text += LangText(kTextPartsNotRead);
    const int first = part_ == TPart::Header ? 3 : int(part_);
    for (int p = first; p < 4; ++p) text += std::string(p > first ? ", " : "") + LangText(kTextParts[p]);
  } else {
    uint32_t wanted = 0, stored = 0;
    std::string rings;
    for (int r = 0; r < 4; ++r) {
      wanted += ringNew_[r];
      // Capped per ring, so a surplus in one cannot hide a shortage in another.
      stored += std::min(ringStored_[r], ringNew_[r]);
      if (ringStored_[r] < ringNew_[r]) rings += std::string(rings.empty() ? "" : ", ") + LangText(kTextRingNames[r]);
    }
    text += std::to_string(wanted - stored) + LangText(kTextRecordsOf) + std::to_string(wanted) +
            LangText(kTextRecordsNotRead) + LangText(kTextArchivesOpen) + rings + LangText(kTextArchivesClose);
  }
  return text + ": " + why;
}

// The text is built first, because Abandon clears running_, which decides whether there is
// anything to tell.
std::string TLoggerImageReader::Cut(const std::string& why) {
  const std::string shortfall = running_ ? Shortfall(why) : std::string();
  Abandon();
  return shortfall;
}

// Harmless to repeat: with no module running it only drops the ini file. Otherwise StopFlag stays
// set until the next StartRead.
void TLoggerImageReader::Abandon() {
  // No module is open from here on: a later stop finds none to write to.
  imageIni_.reset();
  if (!running_) return;
  running_ = false;
  StopFlag = true;
  if (Link) Link->BreakTransmit();
  ArchiveTables0701::CloseTables(Tables);
}
