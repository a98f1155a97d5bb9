/*
 * Runs the reading library's entry points against a simulated corrector on a pseudo-terminal, then
 * reads back what landed on disk. A test connects a model, calls RunRead and compares Rows,
 * Markers or Reestr with the model's own records. The folder, the link and the status are members
 * shared by these steps, so Connect has to come before RunRead and ModelRecord.
 */
#include "arcpull/ReadFixture.h"

#include <cstdlib>

#include "components/VQCustomTable.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "support/DialogRecorder.h"

using ArchiveTables0701::TTable0701;

namespace arcpulltest {

// An unset or empty environment variable falls back to the folder compiled in.
std::string LibFolder() {
  const char* dir = std::getenv("SUITE_LIB_DIR");
  return dir && *dir ? dir : ARCPULL_TEST_LIB_DIR;
}

// Picks the requests with code 0x31 and rebuilds the address from bytes 3 to 6, lowest first:
// 0x80, 0x88, 0, 0 is 34944. The last byte is widened before its shift because shifting into the
// sign bit of an int must be avoided.
std::vector<uint32_t> FlashReads(const sim::FrameSlave& slave) {
  std::vector<uint32_t> addresses;
  for (const sim::Bytes& f : slave.Frames(sim::LogEntry::kFromMaster))
    if (f.size() >= 8 && f[2] == 0x31)
      addresses.push_back(f[3] | (f[4] << 8) | (f[5] << 16) | (uint32_t(f[6]) << 24));
  return addresses;
}

// Merges only neighbouring repeats: reads at A, A, B, A give A, B, A, so a return to an earlier
// address stays visible.
std::vector<uint32_t> FlashPlaces(const sim::FrameSlave& slave) {
  std::vector<uint32_t> places;
  for (uint32_t a : FlashReads(slave))
    if (places.empty() || places.back() != a) places.push_back(a);
  return places;
}

ReadFixture::ReadFixture() {
  // The recorder is a singleton, so dialogs noted by an earlier test would otherwise show up in
  // this one.
  testsupport::DialogRecorder::Instance().Clear();
  catalogue.LoadMessages();
  catalogue.SetLanguage(0);
  SetStatusTag(&status, 2000);
  const std::string lib = LibFolder();
  read = reinterpret_cast<TReadArhiveProc>(testsupport::EntryPoint(lib, "arcpull_0701", entry::ReadArhive));
  breakRead = reinterpret_cast<TBreakReadArhiveProc>(
      testsupport::EntryPoint(lib, "arcpull_0701", entry::BreakReadArhive));
  view = reinterpret_cast<TViewArhiveProc>(testsupport::EntryPoint(lib, "arcpull_0701", entry::ViewArhive));
  MakeFolder();
}

ReadFixture::~ReadFixture() {
  // Nothing of this test's read may reach the next one.
  if (breakRead) breakRead();
  // The read was given pointers to members of this object, so it is stopped and run out before the
  // link closes and the members are destroyed.
  testsupport::PastLibrarySteps();
  link.SetOpen(false);
}

void ReadFixture::MakeFolder(const std::string& serial, int modem) {
  // Static, so each call in the process gets a new folder name; later reads and lookups use the
  // newest one.
  static int n = 0;
  folder = platform::JoinPath(root.Path(), "K47_" + std::to_string(++n));
  platform::ForceDirectories(folder);
  platform::TIniFile ini(platform::JoinPath(folder, "K47Reestr.ini"));
  ini.WriteString("DeviceInfo", "SerialDevice", serial);
  ini.WriteInteger("DeviceConnect", "NetAddress", 201);
  ini.WriteInteger("DeviceConnect", "Modem", modem);
}

void ReadFixture::Connect(std::shared_ptr<sim::K470701CorrectorModel> corrector) {
  // Assigning pty below destroys the previous device, so the link lets go of it first.
  link.SetOpen(false);
  model = std::move(corrector);
  pty = std::make_unique<sim::PtyDevice>(model);
  pty->Slave().SetEcho(true);  // a wired line: the request comes back first
  link.SetCommNet(pty->Path());
  link.SetOpen(true);
  // A fatal assertion leaves only this function; the calling test carries on unless it checks for
  // the failure itself.
  ASSERT_TRUE(link.GetOpen());
}

void ReadFixture::ConnectEmpty() { Connect(std::make_shared<sim::K470701CorrectorModel>(201)); }

bool ReadFixture::RunRead(int timeoutMs) {
  // Otherwise a callback left from an earlier read could satisfy the wait.
  callbacks.calls.clear();
  link.Busy = 1;
  read(folder.c_str(), &catalogue, &status, &link, callbacks.DonePair(), callbacks.ErrorPair());
  const bool called = callbacks.Wait(timeoutMs);
  // Nothing more may follow the one callback.
  return testsupport::PastLibrarySteps() && called;
}

std::vector<Row> ReadFixture::Rows(TTable0701 t) {
  TVQCustomTable table;
  table.TableType = ttVQBin;
  table.SetPath(folder);
  table.SetTableName(ArchiveTables0701::TableName(t));
  table.SetActive(true);
  std::vector<Row> rows;
  // A table that cannot be opened looks the same to the caller as one without records.
  if (!table.GetActive()) return rows;
  const size_t size = ArchiveTables0701::DeviceRecordSize(t);
  for (int32_t i = 0; i < table.GetRecordsCount(); ++i) {
    table.GoToRec(i);
    Row r;
    r.Time = table.FieldsPtr[0][0] | (table.FieldsPtr[0][1] << 8) | (table.FieldsPtr[0][2] << 16) |
             (uint32_t(table.FieldsPtr[0][3]) << 24);
    r.Record.assign(table.FieldsPtr[1], table.FieldsPtr[1] + size);
    // The current-data table is read without a third field, so its rows keep the default marker.
    if (t != TTable0701::Current)
      r.Marker = table.FieldsPtr[2][0] | (table.FieldsPtr[2][1] << 8) | (table.FieldsPtr[2][2] << 16) |
                 (uint32_t(table.FieldsPtr[2][3]) << 24);
    rows.push_back(r);
  }
  table.SetActive(false);
  return rows;
}

std::vector<uint32_t> ReadFixture::Markers(TTable0701 t) {
  std::vector<uint32_t> markers;
  for (const Row& r : Rows(t)) markers.push_back(r.Marker);
  return markers;
}

std::string ReadFixture::Reestr(const std::string& key, const std::string& def) {
  return platform::TIniFile(platform::JoinPath(folder, "K47Reestr.ini")).ReadString("DeviceInfo", key, def);
}

std::vector<uint8_t> ReadFixture::ModelRecord(sim::Ring0701 ring, uint32_t n) {
  std::lock_guard<std::recursive_mutex> lock(model->Mutex);
  const sim::Ring0701Place p = model->Place(ring);
  // Numbers wrap around the ring. The day ring starts at 13894 with 580 places of 50 bytes, so
  // record 421 lies at 34944 and record 580 is back at 13894. A number already overwritten yields
  // the newer record in its place.
  return model->Flash.Read(p.Start + (n % p.Capacity) * p.Size, p.Size);
}

}  // namespace arcpulltest
