// Appends 100,000 records to a scrambled table and reads them back, beside a
// plain write()/read() of the same records, one call per record, and reads a
// year of hourly rows. Counters give records per second of each and the
// table's share of the plain rate.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "components/VQCustomTable.h"

namespace {

constexpr int kRecords = 100000;

struct TempFolder {
  std::string path;
  TempFolder() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "table-bench-XXXXXX").string();
    path = mkdtemp(tmpl.data());
  }
  ~TempFolder() { std::filesystem::remove_all(path); }
};

std::vector<uint8_t> Records(size_t size) {
  std::vector<uint8_t> bytes(size * kRecords);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 131 + 7);
  return bytes;
}

double Seconds(std::chrono::steady_clock::time_point from) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

struct Rates {
  double tableWrite = 0, tableRead = 0, plainWrite = 0, plainRead = 0;  // seconds
};

// Appends `count` records of `size` bytes through a scrambled table and reads
// them back record by record.
void TableAppendAndRead(const std::string& folder, const std::vector<uint8_t>& data, size_t size,
                        int count, Rates& rates) {
  const std::string fields = "NUMBER,C,4,0,TRUE,DATA,C," + std::to_string(size - 4) + ",0,TRUE";
  TVQCustomTable table;
  table.SetPath(folder);
  table.XORData = 0x12345678;
  table.XOR = true;
  table.CreateTable("Bench", fields);
  table.SetTableName("Bench");
  table.SetActive(true);
  auto start = std::chrono::steady_clock::now();
  table.GoToRec(table.GetRecordsCount() - 1);
  for (int r = 0; r < count; ++r) {
    const uint8_t* rec = data.data() + size * size_t(r);
    table.Insert();
    table.FieldsPtr[0] = rec;
    table.FieldsPtr[1] = rec + 4;
    table.PostBin();
  }
  rates.tableWrite += Seconds(start);
  start = std::chrono::steady_clock::now();
  const int32_t stored = table.GetRecordsCount();
  uint64_t sum = 0;
  for (int32_t r = 0; r < stored; ++r) {
    table.GoToRec(r);
    sum += table.FieldsPtr[1][0];
  }
  rates.tableRead += Seconds(start);
  benchmark::DoNotOptimize(sum);
  table.SetActive(false);
}

// The same records through one write() and one read() each.
void PlainWriteAndRead(const std::string& folder, const std::vector<uint8_t>& data, size_t size,
                       int count, Rates& rates) {
  std::vector<uint8_t> buffer(size);
  const std::string path = folder + "/plain.bin";
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
  auto start = std::chrono::steady_clock::now();
  for (int r = 0; r < count; ++r)
    if (::write(fd, data.data() + size * size_t(r), size) != static_cast<ssize_t>(size)) break;
  rates.plainWrite += Seconds(start);
  start = std::chrono::steady_clock::now();
  ::lseek(fd, 0, SEEK_SET);
  uint64_t sum = 0;
  for (int r = 0; r < count; ++r) {
    if (::read(fd, buffer.data(), size) != static_cast<ssize_t>(size)) break;
    sum += buffer[4];
  }
  rates.plainRead += Seconds(start);
  benchmark::DoNotOptimize(sum);
  ::close(fd);
}

// Table and plain file I/O side by side, alternating within each iteration
// so a busy machine slows both alike: records per second of each, and the
// table's rate as a share of the plain one (the aim: writing at least 0.9,
// reading at least 1).
void BM_TableBesidePlain(benchmark::State& state) {
  const size_t size = static_cast<size_t>(state.range(0));
  const std::vector<uint8_t> data = Records(size);
  Rates rates;
  bool plainFirst = true;
  for (auto _ : state) {
    TempFolder dir;
    if (plainFirst) PlainWriteAndRead(dir.path, data, size, kRecords, rates);
    TableAppendAndRead(dir.path, data, size, kRecords, rates);
    if (!plainFirst) PlainWriteAndRead(dir.path, data, size, kRecords, rates);
    plainFirst = !plainFirst;
  }
  const double n = static_cast<double>(kRecords) * static_cast<double>(state.iterations());
  state.counters["table_write_per_s"] = n / rates.tableWrite;
  state.counters["plain_write_per_s"] = n / rates.plainWrite;
  state.counters["table_read_per_s"] = n / rates.tableRead;
  state.counters["plain_read_per_s"] = n / rates.plainRead;
  state.counters["write_vs_plain"] = rates.plainWrite / rates.tableWrite;
  state.counters["read_vs_plain"] = rates.plainRead / rates.tableRead;
}

// What a viewer or report waits for: a whole year of hourly 52-byte rows
// (87,600) read through the table, beside one read() per row of the same
// file.
void BM_ReadWholeYearTable(benchmark::State& state) {
  constexpr int kRows = 87600;
  constexpr size_t kSize = 52;
  TempFolder dir;
  const std::vector<uint8_t> data = Records(kSize);
  {
    TVQCustomTable table;
    table.SetPath(dir.path);
    table.XORData = 0x12345678;
    table.XOR = true;
    table.CreateTable("Day", "NUMBER,C,4,0,TRUE,DATA,C,48,0,TRUE");
    table.SetTableName("Day");
    table.SetActive(true);
    for (int r = 0; r < kRows; ++r) {
      table.Insert();
      table.FieldsPtr[0] = data.data() + kSize * size_t(r % kRecords);
      table.FieldsPtr[1] = table.FieldsPtr[0] + 4;
      table.PostBin();
    }
  }
  const std::string file = TVQCustomTable::DataPath(dir.path, "Day", ttVQBin);
  double tableSeconds = 0, rawSeconds = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    TVQCustomTable table;
    table.SetPath(dir.path);
    table.XORData = 0x12345678;
    table.XOR = true;
    table.ReadOnly = true;
    table.SetTableName("Day");
    table.SetActive(true);
    const int32_t count = table.GetRecordsCount();
    uint64_t sum = 0;
    for (int32_t r = 0; r < count; ++r) {
      table.GoToRec(r);
      sum += table.FieldsPtr[1][0];
    }
    table.SetActive(false);
    tableSeconds += Seconds(start);
    if (count != kRows) state.SkipWithError("row count differs");

    start = std::chrono::steady_clock::now();
    const int fd = ::open(file.c_str(), O_RDONLY);
    uint8_t row[kSize];
    while (::read(fd, row, kSize) == static_cast<ssize_t>(kSize)) sum += row[4];
    ::close(fd);
    rawSeconds += Seconds(start);
    benchmark::DoNotOptimize(sum);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["table_ms"] = tableSeconds * 1000.0 / n;
  state.counters["raw_read_ms"] = rawSeconds * 1000.0 / n;
}

}  // namespace

BENCHMARK(BM_TableBesidePlain)->Arg(28)->Arg(52)->Arg(1576)->Unit(benchmark::kMillisecond)->Iterations(4);
BENCHMARK(BM_ReadWholeYearTable)->Unit(benchmark::kMillisecond)->Iterations(5);

BENCHMARK_MAIN();
