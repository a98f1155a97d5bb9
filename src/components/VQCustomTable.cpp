#include "components/VQCustomTable.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>

#include "platform/Cp1251.h"
#include "platform/FileErrorReason.h"
#include "platform/FileAside.h"
#include "platform/FileLock.h"
#include "platform/MessageService.h"
#include "platform/Paths.h"
#include "platform/QtTranslations.h"

namespace {

// Far above any record of the suite (the largest is a few kilobytes); a
// description that claims more is treated as damaged, not allocated.
constexpr int64_t kMaxRecordSize = 16 * 1024 * 1024;

using Texts = const char* const[3];
// The table's own boxes; a reason from FileErrorReason goes in brackets
// before the file, so a line that cuts a long path keeps it.
Texts kNotFound = {"The table's file was not found: ", "Файл таблицы не найден: ", "Файл таблиці не знайдено: "};
Texts kCannotOpen = {"Cannot open the table's file", "Невозможно открыть файл таблицы",
                     "Неможливо відкрити файл таблиці"};
Texts kDamaged = {"The table's description is damaged: ", "Описание таблицы повреждено: ",
                  "Опис таблиці пошкоджено: "};
Texts kDamagedReason = {"its description is damaged", "её описание повреждено", "її опис пошкоджено"};
Texts kReadOnly = {"The table is open for reading only.", "Файл только для чтения.",
                   "Таблицю відкрито лише для читання."};
Texts kOverwrite = {"The table's file exists: ", "Файл существует ", "Файл таблиці існує: "};
Texts kOverwriteQuestion = {" Overwrite it?", " переписать?", " Переписати?"};
Texts kCaptionNotFound = {"Error", "Ошибка", "Помилка"};
Texts kCaptionError = {"Error", "Ошибка.", "Помилка"};
Texts kCaptionWarning = {"Warning", "Внимание.", "Увага"};

int LanguageIndex(int language) { return language == 1 || language == 2 ? language : 0; }

// The base name must name a file directly inside Path.
bool IsPlainName(const std::string& name) { return platform::SafeName(name) == name; }

// `error` gets the errno of a read that failed (0 when the file ended first).
bool ReadAt(int fd, void* buffer, size_t size, off_t offset, size_t* got = nullptr, int* error = nullptr) {
  size_t done = 0;
  auto* p = static_cast<uint8_t*>(buffer);
  if (error) *error = 0;
  while (done < size) {
    ssize_t n = pread(fd, p + done, size - done, offset + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && error) *error = errno;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  if (got) *got = done;
  return done == size;
}

bool WriteAt(int fd, const void* buffer, size_t size, off_t offset) {
  size_t done = 0;
  const auto* p = static_cast<const uint8_t*>(buffer);
  while (done < size) {
    ssize_t n = pwrite(fd, p + done, size - done, offset + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

int64_t FileSize(int fd) {
  struct stat st {};
  return fstat(fd, &st) == 0 ? static_cast<int64_t>(st.st_size) : 0;
}

// Reads of a whole block of records at a time, so a reader walking a table
// pays one system call per block, not per record.
constexpr size_t kBlockBytes = 64 * 1024;

// Opens and locks without waiting; -1 (errno says why) when either fails. A
// symbolic link is never followed: a table's files are the files in its folder.
int OpenLocked(const std::string& path, int flags, platform::TLockKind lock) {
  int fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NOFOLLOW, 0666);
  if (fd < 0) return -1;
  if (!platform::TryLockFile(fd, lock)) {
    const int error = errno;  // why, for the caller (a lock held elsewhere)
    ::close(fd);
    errno = error;
    return -1;
  }
  return fd;
}

void CloseFd(int& fd) {
  if (fd >= 0) {
    platform::UnlockFile(fd);
    ::close(fd);
    fd = -1;
  }
}

// A regular file under that very name (a link counts as none).
bool PlainFileExists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool EntryExists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

std::string UpperCp1251(std::string bytes) {
  for (char& c : bytes) c = static_cast<char>(platform::Cp1251Upper(static_cast<unsigned char>(c)));
  return bytes;
}

// A width: decimal digits, blanks around allowed; no sign, no other base.
bool ParseWidth(const std::string& item, int64_t* out) {
  size_t b = item.find_first_not_of(' ');
  size_t e = item.find_last_not_of(' ');
  if (b == std::string::npos || e - b + 1 > 9) return false;
  int64_t v = 0;
  for (size_t i = b; i <= e; ++i) {
    if (item[i] < '0' || item[i] > '9') return false;
    v = v * 10 + (item[i] - '0');
  }
  *out = v;
  return true;
}

}  // namespace

TVQCustomTable::TVQCustomTable() : fPath(platform::ProgramFolder()) {}

TVQCustomTable::~TVQCustomTable() { CloseFiles(); }

std::string TVQCustomTable::DescriptionPath(const std::string& folder, const std::string& baseName) {
  return platform::JoinPath(folder, baseName + ".VQD");
}

std::string TVQCustomTable::DataPath(const std::string& folder, const std::string& baseName,
                                     TVQTableType type) {
  return platform::JoinPath(folder, baseName + (type == ttVQBin ? ".VQB" : ".VQT"));
}

void TVQCustomTable::SetActive(bool value) {
  if (value == fActive) return;
  if (value) {
    OpenVQTable();
  } else {
    CloseVQTable();
    ClearFieldLists();
  }
}

void TVQCustomTable::SetTableName(const std::string& name) {
  SetActive(false);
  fTableName = name;
}

void TVQCustomTable::SetPath(const std::string& path) {
  CloseVQTable();
  SetActive(false);
  ClearFieldLists();
  fPath = path;
}

void TVQCustomTable::ClearFieldLists() {
  FieldsName.clear();
  FieldsType.clear();
  FieldsLength1.clear();
  FieldsLength2.clear();
  FieldsVisible.clear();
  fFieldCount = 0;
}

void TVQCustomTable::CloseFiles() {
  CloseFd(fDataFd);
  CloseFd(fDescriptionFd);
  DropBlock();
}

void TVQCustomTable::DropBlock() {
  fBlockFirst = 0;
  fBlockCount = 0;
}

const uint8_t* TVQCustomTable::RecordFromBlock(int32_t index) {
  if (index < fBlockFirst || index >= fBlockFirst + fBlockCount) {
    const int32_t perBlock =
        static_cast<int32_t>(std::max<size_t>(1, kBlockBytes / static_cast<size_t>(fRecordSize)));
    // Forward from the index, or back from it when the reader walks
    // backwards, so either direction reads each block once.
    int32_t first = index;
    if (fBlockCount > 0 && index < fBlockFirst) first = std::max(0, index - perBlock + 1);
    fBlock.resize(static_cast<size_t>(perBlock) * static_cast<size_t>(fRecordSize));
    size_t got = 0;
    ReadAt(fDataFd, fBlock.data(), fBlock.size(), static_cast<off_t>(first) * fRecordSize, &got);
    // Whole records only; a record the file does not yet hold in full is
    // not kept, so a later append is read as it lands.
    fBlockFirst = first;
    fBlockCount = static_cast<int32_t>(got / static_cast<size_t>(fRecordSize));
    if (index >= fBlockFirst + fBlockCount) {
      DropBlock();
      return nullptr;
    }
  }
  return fBlock.data() + static_cast<size_t>(index - fBlockFirst) * static_cast<size_t>(fRecordSize);
}

void TVQCustomTable::CloseVQTable() {
  CloseFiles();
  fRecordBuffer.clear();
  FieldsPtr.clear();
  fFields.clear();
  // FieldsPtr is gone, so no caller may index it by a stale count.
  fFieldCount = 0;
  fRecordSize = 0;
  fRecordCount = 0;
  fCurrentIndex = 0;
  fAppending = false;
  fActive = false;
}

int TVQCustomTable::BoxLanguage() const { return LanguageIndex(Language < 0 ? platform::QtLanguage() : Language); }

std::string TVQCustomTable::DamagedText(const std::string& descriptionPath, int language) {
  return kDamaged[LanguageIndex(language)] + descriptionPath;
}

std::string TVQCustomTable::LastOpenFaultReason(int language) const {
  if (fLastFault == TFault::Damaged) return kDamagedReason[LanguageIndex(language)];
  return platform::FileErrorReason(fLastOpenError, LanguageIndex(language));
}

void TVQCustomTable::OpenFault(TFault fault, const std::string& path, int error) {
  const int l = BoxLanguage();
  fLastFault = fault;
  fLastOpenFaultPath = path;
  fLastOpenError = error;
  const char* caption = kCaptionError[l];
  switch (fault) {
    case TFault::Missing:
      fLastOpenFault = kNotFound[l] + path;
      caption = kCaptionNotFound[l];
      break;
    case TFault::CannotOpen:
      fLastOpenFault = std::string(kCannotOpen[l]) + " (" + LastOpenFaultReason(l) + "): " + path;
      break;
    case TFault::Damaged: fLastOpenFault = DamagedText(path, l); break;
  }
  if (ShowOpenFaults) platform::MessageBox(fLastOpenFault, caption);
}

bool TVQCustomTable::OpenVQTable() {
  CloseVQTable();
  fLastOpenFault.clear();
  fLastOpenFaultPath.clear();
  fLastOpenError = 0;
  // A reopen starts from empty lists, so the counts always match the file.
  ClearFieldLists();
  const std::string descPath = DescriptionPath(fPath, fTableName);
  const std::string dataPath = DataPath(fPath, fTableName, TableType);
  if (!IsPlainName(fTableName) || !PlainFileExists(descPath) || !PlainFileExists(dataPath)) {
    // The box names the table (the design's text); a caller gets the file
    // that is missing, or that is no plain file.
    const std::string table = platform::JoinPath(fPath, fTableName);
    std::string file = table;
    int error = ENOENT;
    if (IsPlainName(fTableName)) {
      file = PlainFileExists(descPath) ? dataPath : descPath;
      if (EntryExists(file)) error = platform::kNotPlainFile;
    }
    OpenFault(TFault::Missing, table, error);
    fLastOpenFaultPath = file;
    return false;
  }
  const int flags = ReadOnly ? O_RDONLY : O_RDWR;
  const auto lock = ReadOnly ? platform::TLockKind::Shared : platform::TLockKind::Exclusive;
  // Why a file does not open (no permission, an I/O error, a lock held
  // elsewhere) is said with it: an unreadable table is no missing one.
  fDescriptionFd = OpenLocked(descPath, flags, lock);
  if (fDescriptionFd < 0) {
    OpenFault(TFault::CannotOpen, descPath, errno);
    return false;
  }
  fDataFd = OpenLocked(dataPath, flags, lock);
  if (fDataFd < 0) {
    const int error = errno;
    CloseFiles();
    OpenFault(TFault::CannotOpen, dataPath, error);
    return false;
  }
  int readError = 0;
  if (!ReadDescription(&readError)) {
    CloseVQTable();
    ClearFieldLists();
    if (readError) OpenFault(TFault::CannotOpen, descPath, readError);
    else OpenFault(TFault::Damaged, descPath, 0);
    return false;
  }
  // The temporaries a killed creation of this table left beside its files
  // go now: with the table locked for writing no writer is at work on them;
  // a reader leaves the young ones to a writer that may be.
  const long minAge = ReadOnly ? 60 : 0;
  platform::RemoveLeftoversOf(descPath, minAge);
  platform::RemoveLeftoversOf(dataPath, minAge);
  fActive = true;
  GetRecordsCount();
  fCurrentIndex = 0;
  GoToRec(0);
  return true;
}

bool TVQCustomTable::ReadDescription(int* error) {
  *error = 0;
  const int64_t fileSize = FileSize(fDescriptionFd);
  char signature[kVQTableSignature.size()];
  if (!ReadAt(fDescriptionFd, signature, sizeof signature, 0, nullptr, error) ||
      std::string_view(signature, sizeof signature) != kVQTableSignature)
    return false;
  uint8_t header[sizeof(STableHeader)];
  if (!ReadAt(fDescriptionFd, header, sizeof header, kVQTableSignature.size(), nullptr, error)) return false;
  fOpenHeader = DecodeTableHeader(header);
  const int64_t listLength = fOpenHeader.ListLength;
  if (listLength < 0 || listLength > fileSize - static_cast<int64_t>(kVQListOffset)) return false;
  std::string list(static_cast<size_t>(listLength), '\0');
  if (!ReadAt(fDescriptionFd, list.data(), list.size(), kVQListOffset, nullptr, error)) return false;
  list.resize(std::strlen(list.c_str()));  // the list is a NUL-terminated text
  return ParseFieldList(UpperCp1251(std::move(list)));
}

bool TVQCustomTable::ParseFieldList(const std::string& list) {
  // Five comma-separated items per field: name, type, Length1, Length2,
  // visible. Commas also join the groups; one trailing comma is allowed.
  std::vector<std::string> items[5];
  size_t pos = 0;
  while (list.find(',', pos) != std::string::npos) {
    for (int k = 0; k < 4; ++k) {
      size_t comma = list.find(',', pos);
      if (comma == std::string::npos) return false;  // not a whole field
      items[k].push_back(list.substr(pos, comma - pos));
      pos = comma + 1;
    }
    size_t comma = list.find(',', pos);
    if (comma == std::string::npos) {
      items[4].push_back(list.substr(pos));
      pos = list.size();
    } else {
      items[4].push_back(list.substr(pos, comma - pos));
      pos = comma + 1;
    }
  }
  if (pos < list.size()) return false;  // text after the last field's comma

  std::vector<TField> fields;
  int64_t offset = 0;
  int64_t recordSize = 0;
  for (size_t i = 0; i < items[0].size(); ++i) {
    int64_t length1 = 0, length2 = 0;
    if (!ParseWidth(items[2][i], &length1) || !ParseWidth(items[3][i], &length2)) return false;
    fields.push_back({static_cast<int32_t>(offset), static_cast<int32_t>(length1)});
    offset += length1;
    recordSize += length1 + length2;
    if (recordSize > kMaxRecordSize) return false;
  }
  if (recordSize <= 0) return false;

  auto toUtf8 = [](const std::vector<std::string>& from, std::vector<std::string>& to) {
    to.clear();
    for (const auto& s : from) to.push_back(platform::FromCp1251(s));
  };
  toUtf8(items[0], FieldsName);
  toUtf8(items[1], FieldsType);
  toUtf8(items[2], FieldsLength1);
  toUtf8(items[3], FieldsLength2);
  toUtf8(items[4], FieldsVisible);
  fFieldCount = static_cast<int32_t>(FieldsVisible.size());
  fFields = std::move(fields);
  fRecordSize = static_cast<int32_t>(recordSize);
  CurrentRecord.assign(fFieldCount, std::string());
  FieldsPtr.assign(fFieldCount, nullptr);
  fRecordBuffer.assign(static_cast<size_t>(fRecordSize) + 1, 0);
  return true;
}

int32_t TVQCustomTable::GetRecordsCount() {
  if (fDataFd < 0 || fRecordSize <= 0) return 0;
  int64_t count = FileSize(fDataFd) / fRecordSize;
  fRecordCount = static_cast<int32_t>(std::min<int64_t>(count, INT32_MAX));
  return fRecordCount;
}

int32_t TVQCustomTable::CutTailBytes() {
  if (fDataFd < 0 || fRecordSize <= 0) return 0;
  return static_cast<int32_t>(FileSize(fDataFd) % fRecordSize);
}

void TVQCustomTable::Scramble(uint8_t* bytes, size_t size) const {
  // Eight bytes at a time: the key repeats every four bytes from the
  // record's start, so a word of the key twice covers any 8-byte step.
  uint8_t key[8];
  const auto k = static_cast<uint32_t>(XORData);
  for (int i = 0; i < 8; ++i) key[i] = static_cast<uint8_t>(k >> (8 * (i % 4)));
  uint64_t word;
  std::memcpy(&word, key, 8);
  size_t j = 0;
  for (; j + 8 <= size; j += 8) {
    uint64_t chunk;
    std::memcpy(&chunk, bytes + j, 8);
    chunk ^= word;
    std::memcpy(bytes + j, &chunk, 8);
  }
  for (; j < size; ++j) bytes[j] ^= key[j % 4];
}

void TVQCustomTable::GoToRec(int32_t index) { GoTo(index, true); }

bool TVQCustomTable::ReadU32At(int32_t index, int32_t offset, uint32_t& value, bool* zeroOnDisk) {
  if (fDataFd < 0 || fRecordSize <= 0 || index < 0 || offset < 0 || offset + 4 > fRecordSize) return false;
  const uint8_t* stored = RecordFromBlock(index);
  if (!stored) return false;
  uint8_t bytes[4];
  std::memcpy(bytes, stored + offset, 4);
  if (zeroOnDisk) *zeroOnDisk = (bytes[0] | bytes[1] | bytes[2] | bytes[3]) == 0;
  if (XOR) {
    const auto k = static_cast<uint32_t>(XORData);
    for (int j = 0; j < 4; ++j) bytes[j] ^= static_cast<uint8_t>(k >> (8 * ((offset + j) % 4)));
  }
  value = uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
  return true;
}

namespace {

// A 32-bit field as stored (little-endian, scrambled with `key` as it lies
// over the field), unscrambled; 0 where zeros are stored (no device wrote it).
inline uint32_t StoredU32(const uint8_t* field, uint32_t key) {
  uint32_t raw;
  std::memcpy(&raw, field, 4);
  if constexpr (std::endian::native == std::endian::big) raw = __builtin_bswap32(raw);
  return raw ^ (raw != 0 ? key : 0u);
}

}  // namespace

int32_t TVQCustomTable::ReadU32Fields(int32_t offset, int32_t first, int32_t count, uint32_t* values) {
  if (fDataFd < 0 || fRecordSize <= 0 || first < 0 || count <= 0 || offset < 0 || offset + 4 > fRecordSize)
    return 0;
  // The key as it lies over the field's four bytes.
  uint32_t key = 0;
  if (XOR)
    for (int j = 0; j < 4; ++j)
      key |= uint32_t(static_cast<uint8_t>(static_cast<uint32_t>(XORData) >> (8 * ((offset + j) % 4)))) << (8 * j);
  const size_t size = static_cast<size_t>(fRecordSize);
  int32_t done = 0;
  while (done < count) {
    const uint8_t* stored = RecordFromBlock(first + done);
    if (!stored) break;
    // The records of the block from this one on.
    const int32_t n = std::min(count - done, fBlockFirst + fBlockCount - (first + done));
    const uint8_t* field = stored + offset;
    uint32_t* out = values + done;
    uint32_t* const end = out + n;
    // Four records a step: a walk over ten years of records spends a few
    // instructions on each.
    for (; end - out >= 4; out += 4, field += 4 * size) {
      out[0] = StoredU32(field, key);
      out[1] = StoredU32(field + size, key);
      out[2] = StoredU32(field + 2 * size, key);
      out[3] = StoredU32(field + 3 * size, key);
    }
    for (; out != end; ++out, field += size) *out = StoredU32(field, key);
    done += n;
  }
  return done;
}

std::vector<uint32_t> TVQCustomTable::ReadU32Column(int32_t offset) {
  const int32_t count = GetActive() ? std::max(GetRecordsCount(), 0) : 0;
  std::vector<uint32_t> values;
  values.reserve(static_cast<size_t>(count));
  // In pieces through a small buffer, appended: the list is written once.
  uint32_t piece[512];
  while (static_cast<int32_t>(values.size()) < count) {
    const int32_t first = static_cast<int32_t>(values.size());
    const int32_t want = std::min<int32_t>(512, count - first);
    const int32_t got = ReadU32Fields(offset, first, want, piece);
    values.insert(values.end(), piece, piece + got);
    if (got < want) break;
  }
  values.resize(static_cast<size_t>(count), 0);
  return values;
}

void TVQCustomTable::GoToRecBytes(int32_t index) { GoTo(index, false); }

void TVQCustomTable::GoTo(int32_t index, bool texts) {
  if (fDataFd < 0 || fRecordBuffer.empty()) return;
  if (index < 0 || index > fRecordCount) {
    if (texts)
      for (auto& text : CurrentRecord) text.clear();
    fCurrentIndex = 0;
    return;
  }
  uint8_t* buffer = fRecordBuffer.data();
  if (const uint8_t* stored = RecordFromBlock(index)) {
    std::memcpy(buffer, stored, static_cast<size_t>(fRecordSize));
    if (XOR) Scramble(buffer, static_cast<size_t>(fRecordSize));
  } else {
    // Past the last whole record: no bytes of a record to show.
    std::fill(buffer, buffer + fRecordSize, 0);
  }
  buffer[fRecordSize] = 0;
  fCurrentIndex = index;
  // A caller may have assigned its own arrays; keep them one per field.
  if (texts) CurrentRecord.resize(fFieldCount);
  FieldsPtr.resize(fFieldCount);
  for (int32_t i = 0; i < fFieldCount; ++i) {
    const TField& f = fFields[i];
    const uint8_t* start = buffer + f.offset;
    FieldsPtr[i] = start;
    if (!texts) continue;
    const auto* end = static_cast<const uint8_t*>(std::memchr(start, 0, f.length1));
    size_t len = end ? static_cast<size_t>(end - start) : static_cast<size_t>(f.length1);
    platform::FromCp1251Into(std::string_view(reinterpret_cast<const char*>(start), len), CurrentRecord[i]);
  }
}

void TVQCustomTable::Insert() {
  if (ReadOnly) {
    platform::MessageBox(kReadOnly[BoxLanguage()], kCaptionError[BoxLanguage()]);
    return;
  }
  if (!fActive) return;
  fAppending = true;
  fCurrentIndex = fRecordCount + 1;
}

bool TVQCustomTable::AppendChecks() {
  if (ReadOnly) {
    platform::MessageBox(kReadOnly[BoxLanguage()], kCaptionError[BoxLanguage()]);
    return false;
  }
  return fActive && fAppending && fDataFd >= 0;
}

bool TVQCustomTable::AppendRecord(std::vector<uint8_t>& record) {
  if (XOR) Scramble(record.data(), record.size());
  // Whole records only: a partial record left by an interrupted writer is
  // overwritten instead of shifting every later record. The count is the
  // one taken at the open and kept since: the exclusive lock means no one
  // else changes the file.
  const int32_t count = fRecordCount;
  const auto end = static_cast<off_t>(count) * fRecordSize;
  DropBlock();
  const bool written = WriteAt(fDataFd, record.data(), record.size(), end);
  if (written) {
    fRecordCount = count + 1;
  } else if (ftruncate(fDataFd, end) != 0) {
    fRecordCount = GetRecordsCount();  // whatever reached the disk
  }
  fCurrentIndex = fRecordCount;
  fAppending = false;
  return written;
}

bool TVQCustomTable::CutBackTo(int32_t count) {
  if (fDataFd < 0 || fRecordSize <= 0 || count < 0 || count > fRecordCount) return false;
  DropBlock();
  const bool cut = ftruncate(fDataFd, static_cast<off_t>(count) * fRecordSize) == 0;
  fRecordCount = cut ? count : GetRecordsCount();
  fCurrentIndex = fRecordCount;
  fAppending = false;
  return cut;
}

bool TVQCustomTable::PostBin() {
  if (!AppendChecks()) return false;
  // Length2 bytes, where a field has them, are kept as zeros at the record's
  // end, so every record stays RecordSize bytes long.
  std::vector<uint8_t>& record = fWorkBuffer;
  record.assign(static_cast<size_t>(fRecordSize), 0);
  for (int32_t i = 0; i < fFieldCount; ++i) {
    const uint8_t* src = i < static_cast<int32_t>(FieldsPtr.size()) ? FieldsPtr[i] : nullptr;
    if (src) std::memcpy(record.data() + fFields[i].offset, src, fFields[i].length1);
  }
  return AppendRecord(record);
}

bool TVQCustomTable::PostString() {
  if (!AppendChecks()) return false;
  std::vector<uint8_t>& record = fWorkBuffer;
  record.assign(static_cast<size_t>(fRecordSize), ' ');
  for (int32_t i = 0; i < fFieldCount; ++i) {
    if (i >= static_cast<int32_t>(CurrentRecord.size())) break;
    const std::string text = platform::ToCp1251(CurrentRecord[i]);
    const size_t width = static_cast<size_t>(fFields[i].length1);
    const size_t n = std::min(text.size(), width);
    std::memcpy(record.data() + fFields[i].offset + (width - n), text.data(), n);
  }
  return AppendRecord(record);
}

void TVQCustomTable::Cancel() {
  if (!fAppending) return;
  fAppending = false;
  fCurrentIndex = fRecordCount;
  GoToRec(fCurrentIndex);
}

int TVQCustomTable::CreateTable(const std::string& baseName, const std::string& fieldList) {
  if (!IsPlainName(baseName)) return EINVAL;
  const std::string descPath = DescriptionPath(fPath, baseName);
  const std::string dataPath = DataPath(fPath, baseName, TableType);
  const int l = BoxLanguage();
  if (EntryExists(descPath) &&
      platform::MessageBox(kOverwrite[l] + descPath + kOverwriteQuestion[l], kCaptionWarning[l],
                           platform::mbYesNo, platform::miQuestion) != platform::mrYes)
    return EEXIST;
  SetActive(false);
  CloseVQTable();
  const std::string list = UpperCp1251(platform::ToCp1251(fieldList));
  fCreateHeader = STableHeader{};
  fCreateHeader.ListLength = static_cast<int32_t>(list.size());
  fCreateHeader.TableType = static_cast<int16_t>(TableType);

  // A table someone else has open is left whole: both files present are
  // locked before anything is replaced, and stay locked until the end.
  int oldDesc = -1, oldData = -1;
  int error = 0;
  auto lockExisting = [&error](const std::string& path, int* fd) {
    if (!EntryExists(path)) return true;
    *fd = OpenLocked(path, O_RDONLY, platform::TLockKind::Exclusive);
    if (*fd >= 0 || errno == ELOOP) return true;  // a link is replaced, never followed
    error = errno ? errno : EBUSY;
    return false;
  };
  const bool hadData = EntryExists(dataPath);
  if (lockExisting(descPath, &oldDesc) && lockExisting(dataPath, &oldData)) {
    // Each file is written aside and renamed into place, the empty data file
    // first and the description last: a crash in between leaves no
    // description (no table), or the old description over an empty data
    // file (a whole empty table), never a half-written one.
    std::string bytes(kVQTableSignature);
    const auto header = EncodeTableHeader(fCreateHeader);
    bytes.append(reinterpret_cast<const char*>(header.data()), header.size());
    bytes += list;
    bytes += '\0';
    auto putInPlace = [&error](const std::string& path, const std::string& content) {
      std::string tmp;
      const int fd = platform::CreateAside(path, &tmp);
      if (fd < 0) {
        error = errno ? errno : EIO;
        return false;
      }
      if (!platform::WriteWhole(fd, content.data(), content.size())) {
        error = errno ? errno : EIO;
        ::close(fd);
        ::unlink(tmp.c_str());
        return false;
      }
      if (platform::PutAsideInPlace(fd, tmp, path)) return true;
      error = errno ? errno : EIO;
      return false;
    };
    const bool dataPut = putInPlace(dataPath, std::string());
    if (dataPut && putInPlace(descPath, bytes)) {
      platform::SyncFolderOf(descPath);
    } else if (dataPut && !hadData && !EntryExists(descPath)) {
      // No description could follow it (a full disk): the empty data file
      // it would describe goes too, so no table is left half made.
      ::unlink(dataPath.c_str());
    }
  }
  CloseFd(oldData);
  CloseFd(oldDesc);
  return error;
}

bool TVQCustomTable::DescriptionReadable(const std::string& folder, const std::string& baseName, int* error) {
  const std::string path = DescriptionPath(folder, baseName);
  TVQCustomTable probe;
  int failed = 0;
  if (!error) error = &failed;
  *error = 0;
  probe.fDescriptionFd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (probe.fDescriptionFd < 0) {
    *error = errno;
    return false;
  }
  const bool readable = probe.ReadDescription(error);
  ::close(probe.fDescriptionFd);
  probe.fDescriptionFd = -1;
  return readable;
}
