/*
 * Imitates a corrector by laying its data out as raw bytes at fixed places in the inherited RAM
 * and flash images, so the base class's read commands serve it without special code. Handle adds
 * the configurator's command 0x92, whose accepted values go through StoreVariable into those
 * images and leave change records behind. The archive rings share one flash header, which FillRing
 * rewrites after storing records. HeaderTime and HourArea have to be set before the rings are
 * filled, because record times and ring positions are worked out from them;
 * MakeK470701ArchiveModel shows the order.
 */
#include "sim/K470701Model.h"

#include <algorithm>
#include <cstring>
#include <ctime>

namespace sim {

namespace {

// The buffer must already reach at + 4, since at() throws rather than growing it. 0x07010001 is
// stored as 01 00 01 07.
void Le32(Bytes& b, size_t at, uint32_t v) {
  for (size_t i = 0; i < 4; ++i) b.at(at + i) = static_cast<uint8_t>(v >> (8 * i));
}
void Le16(Bytes& b, size_t at, uint16_t v) {
  b.at(at) = static_cast<uint8_t>(v);
  b.at(at + 1) = static_cast<uint8_t>(v >> 8);
}
void LeF32(Bytes& b, size_t at, float f) {
  uint32_t v;
  // Copies the bit pattern, not the numeric value: 0.68 becomes 0x3F2E147B.
  std::memcpy(&v, &f, 4);
  Le32(b, at, v);
}
void Text(Bytes& b, size_t at, size_t width, const std::string& s) {
  for (size_t i = 0; i < width; ++i) b.at(at + i) = i < s.size() ? static_cast<uint8_t>(s[i]) : 0;
}

// Pressure in 0.0001 MPa and temperature in hundredths of a degree Celsius.
uint32_t PackPT(uint32_t pressure, int32_t celsiusHundredths) {
  // Pressure takes the low 18 bits, up to 26.2143 MPa, and temperature the 14 above. Adding 4315
  // keeps temperatures down to -43.15 degrees non-negative: 15.00 degrees is 1500 + 4315 = 5815,
  // and with pressure 3000 the word is 5815 * 262144 + 3000 = 1524370360.
  return (static_cast<uint32_t>(celsiusHundredths + 4315) << 18) | (pressure & 0x3FFFF);
}

uint32_t Le32At(const Bytes& b, size_t at) {
  uint32_t v = 0;
  for (size_t i = 0; i < 4; ++i) v |= uint32_t(b.at(at + i)) << (8 * i);
  return v;
}
float F32At(const Bytes& b, size_t at) {
  const uint32_t v = Le32At(b, at);
  float f;
  std::memcpy(&f, &v, 4);
  return f;
}

// Where an accepted variable lands in the system record (RAM 0x200 + offset).
struct VariablePlace {
  uint8_t variable;
  uint16_t offset;
  uint8_t length;  // value bytes the variable takes
  int bit;         // a bit of ConfigFlags, or -1 for the whole field
};
// Offsets count from kSystem, so variable 29 at offset 70 lives at RAM 0x246. Variables 16, 46 and
// 47 share the byte at offset 162, one bit each, which is why they can't be stored as whole
// fields.
constexpr VariablePlace kPlaces[] = {
    {29, 70, 4, -1},  {27, 62, 4, -1},  {28, 66, 4, -1},  {41, 152, 4, -1}, {39, 144, 4, -1},
    {40, 148, 4, -1}, {34, 50, 4, -1},  {33, 54, 4, -1},  {19, 90, 4, -1},  {20, 94, 4, -1},
    {21, 98, 4, -1},  {22, 102, 4, -1}, {38, 140, 4, -1}, {15, 78, 4, -1},  {17, 82, 4, -1},
    {18, 86, 4, -1},  {42, 212, 4, -1}, {43, 216, 4, -1}, {51, 0, 4, -1},   {37, 156, 1, -1},
    {25, 160, 1, -1}, {23, 158, 1, -1}, {50, 157, 1, -1}, {16, 162, 1, 0},  {46, 162, 1, 1},
    {47, 162, 1, 2},  {26, 12, 6, -1},  {45, 18, 6, -1},  {44, 24, 6, -1},
};
constexpr uint16_t kSystem = 0x200;
constexpr uint16_t kAdminEdits = 130;

// Flash address and text length of the passport text records of variable 248.
struct TextRecord {
  uint8_t number;
  uint32_t address;
  uint8_t length;
};
// The texts lie end to end from 444 to 683, the same places SetPassport fills, so a changed
// address or length has to be changed in both.
constexpr TextRecord kTexts[] = {{250, 444, 80}, {251, 524, 80}, {252, 604, 20}, {253, 624, 20}, {254, 644, 40}};

// Device seconds as the alarm displays' "dd/mm/yy hh:mm".
std::string DisplayTime(uint32_t seconds) {
  // 946684800 is the Unix time of 2000-01-01 00:00 UTC, where device seconds start, so 0 shows as
  // 01/01/00 00:00. gmtime_r keeps the text independent of the machine's time zone.
  const std::time_t t = std::time_t(946684800) + std::time_t(seconds);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char text[32];
  std::snprintf(text, sizeof text, "%02d/%02d/%02d %02d:%02d", tm.tm_mday, tm.tm_mon + 1, tm.tm_year % 100,
                tm.tm_hour, tm.tm_min);
  return text;
}

}  // namespace

K470701CorrectorModel::K470701CorrectorModel(uint8_t netAddress)
    : InstrumentModel(0x0701, netAddress) {
  VersionDevice = 310;
  IDDevice = 0x07010001;
  SerialDevice = 1234;
  AckByte = 0xFF;  // the configurator takes 255 as an accepted flash write
  // The counters still hold 0xFFFFFFFF here, so a new model starts with every ring marked empty.
  WriteHeader();
}

void K470701CorrectorModel::SetMenuRecord(int n, const std::string& first, const std::string& second,
                                          const Bytes& control) {
  // Starting from blanks pads short lines; characters past the sixteenth are dropped.
  Bytes b(36, ' ');
  for (size_t i = 0; i < 16; ++i) {
    if (i < first.size()) b[i] = uint8_t(first[i]);
    if (i < second.size()) b[16 + i] = uint8_t(second[i]);
  }
  for (size_t i = 0; i < 4; ++i) b[32 + i] = i < control.size() ? control[i] : 0;
  Flash.Write(kMenuRecords + 36 * uint32_t(n), b);
}

Bytes K470701CorrectorModel::MenuRecord(int n) const { return Flash.Read(kMenuRecords + 36 * uint32_t(n), 36); }

void K470701CorrectorModel::WriteChange(uint32_t address, uint8_t code, uint32_t oldRaw, uint32_t newRaw) {
  Bytes r(14, 0);
  // The record is device clock, new value, old value and code. The new value comes before the old
  // one, the reverse of the parameters. The time is the clock field in RAM as it stands, not the
  // host's time.
  Le32(r, 0, Le32At(Ram, kSystem));
  Le32(r, 4, newRaw);
  Le32(r, 8, oldRaw);
  r[12] = code;
  Flash.Write(address, r);
}

void K470701CorrectorModel::Verify(const Bytes& value) {
  // Made-up arithmetic of the right shape: K falls with the pressure, Cf
  // brings the volume to 293.15 K and 0.101325 MPa.
  const float t = F32At(value, 0), p = F32At(value, 4), v = F32At(value, 8);
  const float k = 1.0f - 0.02f * p;
  // A zero temperature or K gives Cf 0 instead of a division by zero. At 293.15 K and 0.101325
  // MPa, K is about 0.998 and Cf about 1.002, so a volume of 100 becomes about 100.2.
  const float cf = t != 0 && k != 0 ? (p / 0.101325f) * (293.15f / t) / k : 0.0f;
  Bytes out(24, 0);
  std::copy(value.begin(), value.begin() + 12, out.begin());
  LeF32(out, 12, VerificationOutcome ? (*VerificationOutcome)[0] : v * cf);
  LeF32(out, 16, VerificationOutcome ? (*VerificationOutcome)[1] : k);
  LeF32(out, 20, VerificationOutcome ? (*VerificationOutcome)[2] : cf);
  PutRam(kVerificationRam, out);
}

bool K470701CorrectorModel::StoreVariable(uint8_t variable, const Bytes& value) {
  for (const VariablePlace& p : kPlaces) {
    if (p.variable != variable) continue;
    // Checked before anything is written, so a value of the wrong length leaves RAM and the change
    // records as they were.
    if (value.size() != p.length) return false;
    const uint16_t at = uint16_t(kSystem + p.offset);
    // Has to be read before the store below overwrites it. Of a 6-byte value only the first four
    // bytes reach the change record.
    const uint32_t oldRaw = p.length >= 4 ? Le32At(Ram, at) : Ram[at];
    if (p.bit >= 0)
      Ram[at] = uint8_t((Ram[at] & ~(1u << p.bit)) | ((value[0] & 1u) << p.bit));
    else
      PutRam(at, value);
    if (variable == 51) return true;  // the clock is no setting
    const uint32_t newRaw = p.length >= 4 ? Le32At(value, 0) : value[0];
    // Variables 29, 27 and 28 each have their own 14-byte slot, 684, 698 and 712; the slot at 726
    // is overwritten by each setting stored here.
    if (variable == 29) WriteChange(684, variable, oldRaw, newRaw);
    if (variable == 27) WriteChange(698, variable, oldRaw, newRaw);
    if (variable == 28) WriteChange(712, variable, oldRaw, newRaw);
    WriteChange(726, variable, oldRaw, newRaw);  // the configurator writes as the administrator
    // Counts accepted settings in 16 bits, going from 65535 back to 0.
    PutU16(uint16_t(kSystem + kAdminEdits), uint16_t(Ram[kSystem + kAdminEdits] | (Ram[kSystem + kAdminEdits + 1] << 8)) + 1);
    return true;
  }
  switch (variable) {
    case 35:  // operator's and administrator's passwords: kept, not readable
    case 36:
      return value.size() == 4;
    case 104:
      if (value.size() != 12) return false;
      Verify(value);
      return true;
    case 248: {
      if (value.empty()) return false;
      const uint8_t number = value[0];
      if (number <= 115) {
        // The record number and one skipped byte precede the 36 record bytes, hence 38.
        if (value.size() != 38) return false;
        Flash.Write(kMenuRecords + 36 * uint32_t(number), value.data() + 2, 36);
        return true;
      }
      for (const TextRecord& t : kTexts) {
        if (t.number != number) continue;
        // Two bytes lead the text and four follow it, and only the text is stored: record 250
        // needs 80 + 6 = 86 bytes.
        if (value.size() != size_t(t.length) + 6) return false;
        Flash.Write(t.address, value.data() + 2, t.length);
        return true;
      }
      return false;
    }
    default:
      return true;  // kept in Variables only
  }
}

std::optional<Reply> K470701CorrectorModel::Handle(const Request& r) {
  if (r.code != 0x92) return std::nullopt;
  std::optional<ConfiguratorCommand> decoded = DecodeConfiguratorCommand(r);
  ConfiguratorCommand& c = *decoded;
  // StoreVariable comes last because it changes memory: a wrong password or a refused variable
  // stops the evaluation before it runs.
  c.accepted = c.password == ConfiguratorPassword && !RefusedVariables.count(c.variable) &&
               StoreVariable(c.variable, c.value);
  if (c.accepted) {
    Variables[c.variable] = c.value;
    // The table gives variable 50 a length of 1, so an accepted value has this byte.
    if (c.variable == 50) NetAddress = c.value[0];  // answers at the new address from the next request on
  }
  // Logged after the verdict is set and for refused commands too, so a test can see both outcomes.
  Commands.push_back(c);
  return Reply::Ack(c.accepted ? 0xFF : 0x00);
}

Ring0701Place K470701CorrectorModel::Place(Ring0701 ring) const {
  // With the default HourArea the rings touch: edit 4894 + 250 * 14 = 8394 (event), + 250 * 22 =
  // 13894 (day), + 580 * 50 = 42894 (user), + 250 * 16 = 46894 (hour). A larger capacity or record
  // size would run into the next ring.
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
    // The counter is the newest record's number, not a count. For the hour ring, 1199 gives first
    // = 1199 - 1080 + 1 = 120; record 1199 lands at position 119 and the oldest, 120, right after
    // it.
    const uint32_t first = counter >= p.Capacity ? counter - p.Capacity + 1 : 0;
    for (uint32_t n = first;; ++n) {
      Bytes r = record(n);
      r.resize(p.Size, 0);
      Flash.Write(p.Start + (n % p.Capacity) * p.Size, r);
      // Leaving after the store lets counter 0 still write its single record.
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
  // Two zero bytes after the DN put the first text at offset 8, which is flash 444.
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

uint32_t K470701CorrectorModel::FirstDayClose(uint32_t time) const {
  uint32_t close = time - time % 86400 + 3600u * ContractHour;
  // The close is strictly later than the given time. With ContractHour 10, 09:00 closes at 10:00
  // the same day, while exactly 10:00 closes a day later.
  if (close <= time) close += 86400;
  return close;
}

Bytes K470701CorrectorModel::MadeUpRecord(Ring0701 ring, uint32_t n) const {
  const uint32_t hourTime = HeaderTime + 3600 * n;
  // The values repeat with the record number, within 0.3000 to 0.3499 MPa and 15.00 to 21.99
  // degrees, so a test can work out what record n must hold.
  const uint32_t pt = PackPT(3000 + n % 500, 1500 + static_cast<int32_t>(n % 700));
  Bytes r(Place(ring).Size, 0);
  switch (ring) {
    // An hour record carries no time of its own; it follows from HeaderTime and the record number.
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
      Le32(r, 0, FirstDayClose(HeaderTime) + 86400 * n);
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
  // Set before any ring is filled, since the records and the header use it. For 2 days and now =
  // 1000000, end is 997200 and this is 824400, so the last hour record, 47, starts at 993600, an
  // hour before end.
  m->HeaderTime = end - 3600 * hours;
  auto made = [&m](Ring0701 r) { return [&m, r](uint32_t n) { return m->MadeUpRecord(r, n); }; };
  m->FillRing(Ring0701::Hour, hours - 1, made(Ring0701::Hour));
  // The last day closes no later than end, as the first one closes at most a day after HeaderTime.
  // Continuing the numbers above, the days close at 900000 and 986400.
  m->FillRing(Ring0701::Day, static_cast<uint32_t>(std::max(days, 1)) - 1, made(Ring0701::Day));
  m->FillRing(Ring0701::User, hours / 2 - 1, made(Ring0701::User));
  m->FillRing(Ring0701::Edit, 4, made(Ring0701::Edit));
  m->FillRing(Ring0701::Event, 9, made(Ring0701::Event));
  // Offsets agree with kPlaces, so a configurator write replaces the value set here: variable 29,
  // for one, overwrites the 0.68 at offset 70.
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
  system[160] = m->ContractHour;
  system[126] = 0x01;  // pressure sensor fault now
  for (int k = 0; k < 8; ++k) Le32(system, 180 + 4 * size_t(k), 600u * uint32_t(k) + 5);
  Le32(system, 212, 0xFFFFFFFFu);  // automatic summer/winter switch off
  Le32(system, 216, 0xFFFFFFFFu);
  m->SetSystem(system);
  Bytes measured(8, 0);
  LeF32(measured, 0, 0.351f);    // RAM 0x342: current pressure, MPa
  LeF32(measured, 4, 288.2f);    // RAM 0x346: current temperature, K
  // Lies beyond the system record, which ends at 0x2EF, so SetSystem doesn't cover it.
  m->PutRam(0x342, measured);
  static const char* const kAlarms[9] = {"  Qw < Qmin     ", "  Qw > Qmax     ", "  Pw < Pmin     ",
                                         "  Pw > Pmax     ", "  Tw < Tmin     ", "  Tw > Tmax     ",
                                         "  Error s.press.", "  Error s.temper", "  Burking bat.  "};
  // Fills the alarm displays, records 7 to 15, each alarm a day older than the one before; every
  // third shows a blank time. The second and third control bytes are the neighbouring record
  // numbers, except that record 7 has itself as the previous one.
  for (int k = 0; k < 9; ++k)
    m->SetMenuRecord(7 + k, k % 3 == 2 ? "--/--/-- --:--  " : DisplayTime(now - 86400u * uint32_t(k + 1)), kAlarms[k],
                     Bytes{0x06, uint8_t(0x07 + (k > 0 ? k - 1 : 0)), uint8_t(0x08 + k), 0xFF});
  m->SetPassport(5678, 80, "Gas works", "1 Main street", "Boss", "User", "Meter G65");
  Bytes corrections(70, 0);
  // Same layout and slot order as WriteChange uses, new value 0.68 before old value 0.69, so a
  // later accepted write of variable 29 replaces the first record.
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
