/*
 * Turns a raw device record into named fields by loading each one from a fixed little-endian byte
 * offset. The single entry point checks the length once, and every later load relies on that
 * check. It also keeps the bytes as received, so the ranges that no field covers stay available.
 */
#include "arcpull/SystemRecord0701.h"

#include <algorithm>

#include "platform/ByteOrder.h"

std::optional<SSystem_K470701> SSystem_K470701::Read(std::span<const uint8_t> bytes) {
  using platform::LoadLe16;
  using platform::LoadLe32;
  using platform::LoadLeF32;
  // Input longer than 240 bytes is accepted and its tail ignored; anything shorter gives nullopt,
  // so no load below can run past the end.
  if (bytes.size() < kSize) return std::nullopt;
  const uint8_t* p = bytes.data();
  // Six bytes per counter: volume(12) takes 12..15 as the whole part and 16..17 as the
  // thousandths, so the next counter starts at 18. The cast makes FF FF FF FF read as -1.
  auto volume = [p](size_t at) {
    return SVolume_K470701{static_cast<int32_t>(LoadLe32(p + at)), LoadLe16(p + at + 4)};
  };
  SSystem_K470701 s{};
  s.CurrentDateTime = LoadLe32(p + 0);
  s.WorkTime = LoadLe32(p + 4);
  s.TimeWorkLCD = LoadLe32(p + 8);
  s.Vk = volume(12);
  s.Vw = volume(18);
  s.Vc = volume(24);
  s.Aw = volume(30);
  s.Ac = volume(36);
  s.Tw = LoadLeF32(p + 42);
  s.Pw = LoadLeF32(p + 46);
  s.Ta = LoadLeF32(p + 50);
  s.Pa = LoadLeF32(p + 54);
  s.Qmoment = LoadLe32(p + 58);
  s.Xa = LoadLeF32(p + 62);
  s.Xy = LoadLeF32(p + 66);
  s.Ro = LoadLeF32(p + 70);
  s.Cf = LoadLeF32(p + 74);
  s.Cimp = LoadLe32(p + 78);
  s.Qmin = LoadLe32(p + 82);
  s.Qmax = LoadLe32(p + 86);
  s.Pmin = LoadLeF32(p + 90);
  s.Pmax = LoadLeF32(p + 94);
  s.Tmin = LoadLeF32(p + 98);
  s.Tmax = LoadLeF32(p + 102);
  s.K1 = LoadLeF32(p + 106);
  s.K2 = LoadLeF32(p + 110);
  s.A_Factor = LoadLeF32(p + 114);
  s.B_Factor = LoadLeF32(p + 118);
  s.C_Factor = LoadLeF32(p + 122);
  s.ErrorSemaphore = LoadLe16(p + 126);
  s.Operator = LoadLe16(p + 128);
  s.Admin = LoadLe16(p + 130);
  s.K = LoadLeF32(p + 132);
  s.Zc = LoadLeF32(p + 136);
  s.TimeChangeGaz = LoadLe32(p + 140);
  s.ChangeGaz_Xa = LoadLeF32(p + 144);
  s.ChangeGaz_Xy = LoadLeF32(p + 148);
  s.ChangeGaz_Ro = LoadLeF32(p + 152);
  s.UserLogCycle = p[156];
  s.NetSlaveAddr = p[157];
  s.MeassuringCycle = p[158];
  s.MethodCalc = p[159];
  s.Contract_Time = p[160];
  // Byte 161 is skipped, as are 176..187, 196..211 and 220..239 further on; they survive only in
  // Raw.
  s.ConfigFlags = p[162];
  s.TimeError_Global = LoadLe32(p + 164);
  s.TimeError_TPressure = LoadLe32(p + 168);
  s.TimeError_TTemperature = LoadLe32(p + 172);
  s.TimeError_TQmax = LoadLe32(p + 188);
  s.TimeError_TQmin = LoadLe32(p + 192);
  s.SummerTimeSwitch = LoadLe32(p + 212);
  s.WinterTimeSwitch = LoadLe32(p + 216);
  std::copy_n(p, kSize, s.Raw.begin());
  return s;
}
