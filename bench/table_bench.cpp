// Appends 100,000 records to a scrambled table and reads them back, beside a
// plain write()/read() of the same records, one call per record. Counters
// give records per second of each.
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

void SetRates(benchmark::State& state, double writeSeconds, double readSeconds) {
  const double n = static_cast<double>(kRecords) * static_cast<double>(state.iterations());
  state.counters["write_records_per_s"] = n / writeSeconds;
  state.counters["read_records_per_s"] = n / readSeconds;
}

void BM_TableAppendAndRead(benchmark::State& state) {
  const size_t size = static_cast<size_t>(state.range(0));
  const std::vector<uint8_t> data = Records(size);
  const std::string fields =
      "NUMBER,C,4,0,TRUE,DATA,C," + std::to_string(size - 4) + ",0,TRUE";
  double writeSeconds = 0, readSeconds = 0;
  for (auto _ : state) {
    TempFolder dir;
    TVQCustomTable table;
    table.SetPath(dir.path);
    table.XORData = 0x12345678;
    table.XOR = true;
    table.CreateTable("Bench", fields);
    table.SetTableName("Bench");
    table.SetActive(true);
    auto start = std::chrono::steady_clock::now();
    table.GoToRec(table.GetRecordsCount() - 1);
    for (int r = 0; r < kRecords; ++r) {
      const uint8_t* rec = data.data() + size * r;
      table.Insert();
      table.FieldsPtr[0] = rec;
      table.FieldsPtr[1] = rec + 4;
      table.PostBin();
    }
    writeSeconds += Seconds(start);
    start = std::chrono::steady_clock::now();
    const int32_t count = table.GetRecordsCount();
    uint64_t sum = 0;
    for (int32_t r = 0; r < count; ++r) {
      table.GoToRec(r);
      sum += table.FieldsPtr[1][0];
    }
    readSeconds += Seconds(start);
    benchmark::DoNotOptimize(sum);
    if (count != kRecords) state.SkipWithError("record count differs");
    table.SetActive(false);
  }
  SetRates(state, writeSeconds, readSeconds);
}

void BM_PlainWriteAndRead(benchmark::State& state) {
  const size_t size = static_cast<size_t>(state.range(0));
  const std::vector<uint8_t> data = Records(size);
  std::vector<uint8_t> buffer(size);
  double writeSeconds = 0, readSeconds = 0;
  for (auto _ : state) {
    TempFolder dir;
    const std::string path = dir.path + "/plain.bin";
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
    auto start = std::chrono::steady_clock::now();
    for (int r = 0; r < kRecords; ++r)
      if (::write(fd, data.data() + size * r, size) != static_cast<ssize_t>(size)) break;
    writeSeconds += Seconds(start);
    start = std::chrono::steady_clock::now();
    ::lseek(fd, 0, SEEK_SET);
    uint64_t sum = 0;
    for (int r = 0; r < kRecords; ++r) {
      if (::read(fd, buffer.data(), size) != static_cast<ssize_t>(size)) break;
      sum += buffer[4];
    }
    readSeconds += Seconds(start);
    benchmark::DoNotOptimize(sum);
    ::close(fd);
  }
  SetRates(state, writeSeconds, readSeconds);
}

}  // namespace

BENCHMARK(BM_TableAppendAndRead)->Arg(28)->Arg(1576)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PlainWriteAndRead)->Arg(28)->Arg(1576)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
