#pragma once
// A table kept in two files in one folder: a description file (<name>.VQD:
// signature, header, field list) and a data file of fixed-size records back
// to back (<name>.VQB binary, <name>.VQT text), optionally scrambled per
// device with a 32-bit key. Every deliverable that reads or writes archives
// compiles this class, so the file layout here is the contract between them.
//
// Texts: field names and CurrentRecord are UTF-8 in memory; on disk the field
// list and the text fields are code page 1251 (converted here, at the file
// boundary). FieldsPtr always points at raw record bytes.
//
// Sharing: an open for writing holds exclusive locks on both files, a
// ReadOnly open shared ones; a lock held elsewhere makes the open fail at
// once with the "cannot open" message. Touch a table on the main thread only.
//
// Links: neither file is opened through a symbolic link; a link counts as a
// missing file. Reading goes through a block of whole records read at once
// (the locks keep anyone else from changing the file meanwhile); appends
// write through at once.
#include <cstdint>
#include <string>
#include <vector>

#include "components/TableHeader.h"

enum TVQTableType { ttVQBin = 0, ttVQTxt = 1 };

class TVQCustomTable {
 public:
  TVQCustomTable();
  ~TVQCustomTable();  // closes any open file
  TVQCustomTable(const TVQCustomTable&) = delete;
  TVQCustomTable& operator=(const TVQCustomTable&) = delete;

  // Scrambling: byte j of every record is XORed with byte (j mod 4) of
  // XORData, least significant first; the key index restarts per record.
  int32_t XORData = 0;
  bool XOR = false;
  // Open both files for reading only (shared); appending is refused.
  bool ReadOnly = false;
  // False: a failed open shows no box; its text stays in LastOpenFault()
  // for the caller to say, with others, in one message of its own.
  bool ShowOpenFaults = true;
  // The language of the table's boxes and fault texts: 0 English, 1
  // Russian, 2 Ukrainian; -1 the windows' language (QtLanguage).
  int Language = -1;
  // Type of data file used by the next open or CreateTable. The declared
  // default of the original component was text, but a new table is binary.
  TVQTableType TableType = ttVQBin;

  // Field lists of the open table (upper-case names; the type and visible
  // items are kept as texts). Filled by an open, cleared on deactivation.
  std::vector<std::string> FieldsName;
  std::vector<std::string> FieldsType;
  std::vector<std::string> FieldsLength1;
  std::vector<std::string> FieldsLength2;
  std::vector<std::string> FieldsVisible;
  // One UTF-8 text per field of the current record. GoToRec fills it (the
  // field's bytes up to the first NUL); PostString writes from it. A caller
  // may assign its own vector; the next open replaces it.
  std::vector<std::string> CurrentRecord;
  // After GoToRec entry i points at field i inside the record buffer (valid
  // until the next GoToRec or close). A writer points each entry at its own
  // Length1 bytes before PostBin; they are read, never kept or freed.
  std::vector<const uint8_t*> FieldsPtr;

  bool GetActive() const { return fActive; }
  void SetActive(bool value);
  const std::string& GetTableName() const { return fTableName; }
  void SetTableName(const std::string& name);  // deactivates first
  // Folder of the table's files; the program's folder at first.
  const std::string& GetPath() const { return fPath; }
  void SetPath(const std::string& path);  // closes and deactivates first

  // Opens both files, reads the description, goes to record 0. Reports a
  // missing, locked, unreadable or damaged table in a message box (see
  // ShowOpenFaults), naming the file and why, and returns false with
  // nothing open.
  bool OpenVQTable();
  // Why the last open failed (the box's text); empty after one that opened.
  const std::string& LastOpenFault() const { return fLastOpenFault; }
  // The file the last failed open stopped at (the one missing when a file
  // is missing; the folder and table name for a name that is no plain
  // file's), and why in `language` (0 English,
  // 1 Russian, 2 Ukrainian): the system's reason, "the description is
  // damaged", or that the file does not exist. For a caller that says the
  // fault in words of its own.
  const std::string& LastOpenFaultPath() const { return fLastOpenFaultPath; }
  std::string LastOpenFaultReason(int language) const;
  // The box text of a description that is not this reader's table.
  static std::string DamagedText(const std::string& descriptionPath, int language);
  void CloseVQTable();
  // Writes a new description file and an empty data file for baseName in
  // Path (after asking before it overwrites one); leaves this table inactive.
  // Each file is written aside and renamed into place, the description
  // last, so a crash leaves no table or a whole empty one; when the
  // description cannot follow (a full disk), the new empty data file is
  // removed again. Nothing is shown: 0 when the table was made, else why
  // (an errno; EEXIST when the operator kept an existing table).
  int CreateTable(const std::string& baseName, const std::string& fieldList);
  // True when the description of baseName in folder opens and reads as a
  // whole field list (nothing is shown). When it does not, `error` (when
  // given) gets why it could not be opened or read (an errno), or 0 when it
  // was read and is no table's description.
  static bool DescriptionReadable(const std::string& folder, const std::string& baseName,
                                  int* error = nullptr);

  // Whole records in the data file; 0 when no data file is open.
  int32_t GetRecordsCount();
  // Drops the records from `count` on (a transfer that asks again from an
  // earlier request takes back what it appended since); false when the
  // table is not open, `count` is past its records, or the file refused.
  bool CutBackTo(int32_t count);
  // Bytes past the last whole record in the data file (a record cut short,
  // as a power loss during an append leaves one); 0 when none or no file.
  int32_t CutTailBytes();
  // The data file of the open (or last named) table.
  std::string DataFilePath() const { return DataPath(fPath, fTableName, TableType); }
  // The count as GetRecordsCount or an append last left it, without asking
  // the file again.
  int32_t KnownRecordsCount() const { return fRecordCount; }
  // Reads record index into the buffer, unscrambles it and refreshes
  // CurrentRecord and FieldsPtr. An index below 0 or past the count only
  // blanks CurrentRecord; the index equal to the count gives a zeroed record.
  void GoToRec(int32_t index);
  // The same for a reader of the raw bytes (FieldsPtr): CurrentRecord keeps
  // the texts it held, as no field is turned into text.
  void GoToRecBytes(int32_t index);
  // The 32-bit little-endian value at byte `offset` of record `index`,
  // unscrambled, without going to the record (CurrentRecord, FieldsPtr and
  // the current index stay): for a walk that reads one field of many
  // records. False past the last whole record or outside the record.
  // `zeroOnDisk`, when given, tells whether the four bytes are stored as
  // zeros (what a zero-filled file holds, whatever the key).
  bool ReadU32At(int32_t index, int32_t offset, uint32_t& value, bool* zeroOnDisk = nullptr);
  // The same field of `count` records from `first` on, into `values`, in
  // one pass over the file's blocks; a field stored as zeros reads 0 (no
  // device wrote it). Returns how many were read: fewer past the last whole
  // record, 0 outside the record.
  int32_t ReadU32Fields(int32_t offset, int32_t first, int32_t count, uint32_t* values);
  // The same field of every record the table holds (GetRecordsCount), in
  // table order and one pass, into a list written once (never zeroed
  // first); 0 past the last whole record. None for a closed table.
  std::vector<uint32_t> ReadU32Column(int32_t offset);
  void Insert();
  // Appends one record from the bytes FieldsPtr points at (Length1 bytes per
  // field). Needs its own Insert. True when the record reached the file.
  bool PostBin();
  // Appends one record from CurrentRecord: every field right-aligned in
  // Length1 characters with leading blanks; a longer text keeps its first
  // Length1 characters. True when the record reached the file.
  bool PostString();
  void Cancel();
  int32_t GetFieldCount() const { return fFieldCount; }
  int32_t GetRecordSize() const { return fRecordSize; }
  int32_t GetCurrentIndex() const { return fCurrentIndex; }
  bool IsAppending() const { return fAppending; }

  // File names of a table in a folder.
  static std::string DescriptionPath(const std::string& folder, const std::string& baseName);
  static std::string DataPath(const std::string& folder, const std::string& baseName,
                              TVQTableType type);

 private:
  struct TField {
    int32_t offset;
    int32_t length1;
  };

  // False when the description is no table's; `error` gets the errno of a
  // read that failed (0 when the bytes read are no description).
  bool ReadDescription(int* error);
  enum class TFault { Missing, CannotOpen, Damaged };
  void OpenFault(TFault fault, const std::string& path, int error);
  int BoxLanguage() const;
  bool ParseFieldList(const std::string& list);
  bool AppendChecks();
  bool AppendRecord(std::vector<uint8_t>& record);
  void Scramble(uint8_t* bytes, size_t size) const;
  void CloseFiles();
  void ClearFieldLists();
  // The stored bytes of record index (scrambled as on disk) from the block
  // read, reading the block that holds it when needed; nullptr past the
  // last whole record.
  const uint8_t* RecordFromBlock(int32_t index);
  // GoToRec, with CurrentRecord's texts made or not.
  void GoTo(int32_t index, bool texts);
  void DropBlock();

  bool fActive = false;
  std::string fTableName;
  std::string fPath;
  STableHeader fCreateHeader{};
  STableHeader fOpenHeader{};
  int32_t fFieldCount = 0;
  int fDescriptionFd = -1;
  int fDataFd = -1;
  int32_t fRecordSize = 0;
  int32_t fRecordCount = 0;
  int32_t fCurrentIndex = 0;
  std::vector<uint8_t> fRecordBuffer;  // RecordSize + 1 bytes, NUL after the record
  std::vector<uint8_t> fWorkBuffer;  // the record being appended
  std::vector<TField> fFields;
  std::vector<uint8_t> fBlock;  // records fBlockFirst.. as stored
  int32_t fBlockFirst = 0;
  int32_t fBlockCount = 0;
  bool fAppending = false;
  std::string fLastOpenFault;
  std::string fLastOpenFaultPath;
  TFault fLastFault = TFault::Missing;
  int fLastOpenError = 0;
};
