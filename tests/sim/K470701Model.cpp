#include "sim/K470701Model.h"

#include <algorithm>
#include <cstring>

namespace sim {

namespace {

void Le32(Bytes& b, size_t at, uint32_t v) {
  for (size_t i = 0; i < 4; ++i) b.at(at + i) = static_cast<uint8_t>(v >> (8 * i));
}
void Le16(Bytes& b, size_t at, uint16_t v) {
  b.at(at) = static_cast<uint8_t>(v);
  b.at(at + 1) = static_cast<uint8_t>(v >> 8);
}
void LeF32(Bytes& b, size_t at, float f) {
  uint32_t v;
  std::memcpy(&v, &f, 4);
  Le32(b, at, v);
}
void Text(Bytes& b, size_t at, size_t width, const std::string& s) {
  for (size_t i = 0; i < width; ++i) b.at(at + i) = i < s.size() ? static_cast<uint8_t>(s[i]) : 0;
}

// Pressure in 0.0001 MPa and temperature in hundredths of a degree Celsius.
uint32_t PackPT(uint32_t pressure, int32_t celsiusHundredths) {
  return (static_cast<uint32_t>(celsiusHundredths + 4315) << 18) | (pressure & 0x3FFFF);
}

}  // namespace

K470701CorrectorModel::K470701CorrectorModel(uint8_t netAddress)
    : InstrumentModel(0x0701, netAddress) {
  VersionDevice = 310;
  IDDevice = 0x07010001;
  SerialDevice = 1234;
  WriteHeader();
}

Ring0701Place K470701CorrectorModel::Place(Ring0701 ring) const {
  switch (ring) {
    case Ring0701::Hour: return {HourArea, 1080, 28, 2};
    case Ring0701::Day: return {13894, 580, 50, 1};
    case Ring0701::Edit: return {4894, 250, 14, 4};
    case Ring0701::Event: return {8394, 250, 22, 5};
    case Ring0701::User: return {42894, 250, 16, 3};
  }
  return {};
}

void K470701CorrectorModel::PutFlashU32(uint32_t address, uint32_t value) {
  Bytes b(4);
  Le32(b, 0, value);
  Flash.Write(address, b);
}

void K470701CorrectorModel::WriteHeader() {
  Bytes h(44, 0);
  Le32(h, 0, HeaderTime);
  for (Ring0701 r : {Ring0701::Hour, Ring0701::Day, Ring0701::Edit, Ring0701::Event, Ring0701::User})
    Le32(h, 4 * Place(r).HeaderWord, Counter(r));
  Le32(h, 28, HourArea);
  Flash.Write(0, h);
}

void K470701CorrectorModel::FillRing(Ring0701 ring, uint32_t counter,
                                     const std::function<Bytes(uint32_t)>& record) {
  counters_[static_cast<int>(ring)] = counter;
  const Ring0701Place p = Place(ring);
  if (counter != 0xFFFFFFFFu) {
    const uint32_t first = counter >= p.Capacity ? counter - p.Capacity + 1 : 0;
    for (uint32_t n = first;; ++n) {
      Bytes r = record(n);
      r.resize(p.Size, 0);
      Flash.Write(p.Start + (n % p.Capacity) * p.Size, r);
      if (n == counter) break;
    }
  }
  WriteHeader();
}

void K470701CorrectorModel::SetSystem(const Bytes& record240) {
  Bytes r = record240;
  r.resize(240, 0);
  PutRam(0x200, r);
}

void K470701CorrectorModel::SetPassport(uint32_t sensorSerial, uint16_t dn, const std::string& firm,
                                        const std::string& address, const std::string& boss,
                                        const std::string& user, const std::string& flowMeter) {
  Bytes b(248, 0);
  Le32(b, 0, sensorSerial);
  Le16(b, 4, dn);
  Text(b, 8, 80, firm);
  Text(b, 88, 80, address);
  Text(b, 168, 20, boss);
  Text(b, 188, 20, user);
  Text(b, 208, 40, flowMeter);
  Flash.Write(436, b);
}

void K470701CorrectorModel::SetCorrections(const Bytes& block70) {
  Bytes b = block70;
  b.resize(70, 0);
  Flash.Write(684, b);
}

Bytes K470701CorrectorModel::MadeUpRecord(Ring0701 ring, uint32_t n) const {
  const uint32_t hourTime = HeaderTime + 3600 * n;
  const uint32_t pt = PackPT(3000 + n % 500, 1500 + static_cast<int32_t>(n % 700));
  Bytes r(Place(ring).Size, 0);
  switch (ring) {
    case Ring0701::Hour:
      Le32(r, 0, 100000 + 25 * n);
      Le32(r, 4, 100050 + 25 * n);
      Le32(r, 8, 300000 + 80 * n);
      Le32(r, 12, n % 7 == 0 ? 150 : 0);
      Le32(r, 16, n % 7 == 0 ? 480 : 0);
      Le32(r, 20, pt);
      LeF32(r, 24, 0.9975f);
      break;
    case Ring0701::Day:
      Le32(r, 0, HeaderTime + 86400 * (n + 1));
      Le32(r, 4, 100000 + 600 * n);
      Le32(r, 8, 600);
      Le32(r, 12, 610);
      Le32(r, 16, 1900);
      Le32(r, 28, pt);
      Le32(r, 44, n % 3 == 0 ? 1800 : 0);
      r[48] = static_cast<uint8_t>(n % 2);
      break;
    case Ring0701::Edit:
      Le32(r, 0, hourTime + 600);
      Le32(r, 4, 10 + n % 5);
      Le32(r, 8, 10);
      r[12] = 23;  // cycle of measurement
      break;
    case Ring0701::Event:
      Le32(r, 0, hourTime + 900);
      Le32(r, 4, 12345);
      r[8] = static_cast<uint8_t>(n % 2 == 0 ? 11 : 111);
      Le32(r, 10, 10000 + n);
      Le32(r, 14, 30000 + 3 * n);
      Le32(r, 18, n % 2 == 0 ? 0 : 300);
      break;
    case Ring0701::User:
      Le32(r, 0, hourTime);
      Le32(r, 4, 100000 + 25 * n);
      Le32(r, 8, 300000 + 80 * n);
      Le32(r, 12, pt);
      break;
  }
  return r;
}

std::shared_ptr<K470701CorrectorModel> MakeK470701ArchiveModel(uint8_t address, int days,
                                                               uint32_t now) {
  auto m = std::make_shared<K470701CorrectorModel>(address);
  const uint32_t hours = static_cast<uint32_t>(std::max(days, 1)) * 24;
  const uint32_t end = now - now % 3600;
  m->HeaderTime = end - 3600 * hours;
  auto made = [&m](Ring0701 r) { return [&m, r](uint32_t n) { return m->MadeUpRecord(r, n); }; };
  m->FillRing(Ring0701::Hour, hours - 1, made(Ring0701::Hour));
  m->FillRing(Ring0701::Day, static_cast<uint32_t>(std::max(days, 1)) - 1, made(Ring0701::Day));
  m->FillRing(Ring0701::User, hours / 2 - 1, made(Ring0701::User));
  m->FillRing(Ring0701::Edit, 4, made(Ring0701::Edit));
  m->FillRing(Ring0701::Event, 9, made(Ring0701::Event));
  Bytes system(240, 0);
  Le32(system, 0, now);
  Le32(system, 4, 3600 * hours);
  Le32(system, 12, 10000 + 15 * hours);  // Vk whole part
  Le32(system, 18, 10010 + 15 * hours);
  Le32(system, 24, 30000 + 48 * hours);
  LeF32(system, 42, 288.15f);
  LeF32(system, 46, 0.35f);
  LeF32(system, 50, 293.15f);
  LeF32(system, 54, 0.3f);
  Le32(system, 58, 2500);
  LeF32(system, 62, 1.2f);
  LeF32(system, 66, 0.4f);
  LeF32(system, 70, 0.68f);
  LeF32(system, 74, 3.2f);
  Le32(system, 78, 100);
  Le32(system, 82, 1600);
  Le32(system, 86, 160000);
  LeF32(system, 90, 0.1f);
  LeF32(system, 94, 1.2f);
  LeF32(system, 98, 253.15f);
  LeF32(system, 102, 333.15f);
  LeF32(system, 132, 0.9975f);
  LeF32(system, 136, 0.9979f);
  system[156] = 60;
  system[157] = address;
  system[158] = 30;
  system[159] = 1;
  system[160] = 10;
  m->SetSystem(system);
  m->SetPassport(5678, 80, "Gas works", "1 Main street", "Boss", "User", "Meter G65");
  Bytes corrections(70, 0);
  for (int i = 0; i < 5; ++i) {
    Le32(corrections, 14 * i, m->HeaderTime + 3600 * i);
    Le32(corrections, 14 * i + 4, 0x3F2E147Bu);  // single 0.68
    Le32(corrections, 14 * i + 8, 0x3F30A3D7u);  // single 0.69
    static const uint8_t kCodes[5] = {29, 27, 28, 23, 23};  // Ro, Xa, Xy, admin, operator
    corrections[14 * i + 12] = kCodes[i];
  }
  m->SetCorrections(corrections);
  return m;
}

}  // namespace sim
