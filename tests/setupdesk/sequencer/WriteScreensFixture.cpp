/*
 * Builds the common starting point of the write tests: KnownSettings patches the model's RAM and
 * refreshes the host's images from it, and ShowImages turns those images into control texts, list
 * indexes and check boxes. ShowImages reads only the images, so it has to run after KnownSettings,
 * and a test that alters an image in between gets a screen matching the altered value.
 * SyntheticModule stands apart and touches neither the host nor the model.
 */
#include "WriteScreens.h"

#include <cstdio>
#include <cstring>
#include <numeric>

#include "link/k47/K47CorrectorBlocks.h"

namespace writetest {

// Both blocks are copied out of RAM, changed and copied back, so fields not assigned here keep
// what the model held. The images are read only after the change is complete.
void KnownSettings(Host& host) {
  host.model->Change([&] {
    SSetupRAM_K47 setup{};
    SCurrentRAM_K47 live{};
    std::memcpy(&setup, &host.model->Ram[k47blocks::kSetupRamAddress], sizeof setup);
    std::memcpy(&live, &host.model->Ram[k47blocks::kCurrentRamAddress], sizeof live);
    setup.Cycle = 30;
    setup.ContractHour = 10;
    setup.PmaxSensor[0] = setup.PmaxSensor[1] = 1.6f;
    setup.ModeWord = 0x0022;
    setup.SummerSwitch = setup.WinterSwitch = 0xFFFFFFFFu;
    for (int m = 0; m < 2; ++m) {
      SModuleSetup_K47& c = setup.Setup[m];
      c.ErrorWait = 5;
      c.AntiBounceDivisor = 512;
      c.PulsesPerM3 = 10.f;
      // The same pulse weight in both forms: 10 pulses per m3 is 0.1 m3 per pulse, held as 100
      // thousandths.
      c.M3PerPulse1000 = 100;
      c.Qmin = 400;
      c.Qmax = 65000;
      c.PulseWaitTime = 60;
      SModuleLimits_K47& l = setup.Limits[m];
      l.Method = 1;
      l.Pmin = 0.08f;
      l.Pmax = 1.2f;
      l.Tmin = 250.15f;
      l.Tmax = 333.15f;
      l.DeferredRo = 0.7f;
      l.DeferredXa = 2.f;
      l.DeferredXy = 1.f;
      l.Ta = 293.15f;
      live.Totals[m].Flags = k47flags::kShowMPa;
      live.State[m].Ro = 0.68f;
      live.State[m].Xa = 1.5f;
      live.State[m].Xy = 0.8f;
      live.State[m].Pa = 0.101325f;
    }
    live.NetAddress = 201;
    std::memcpy(&host.model->Ram[k47blocks::kSetupRamAddress], &setup, sizeof setup);
    std::memcpy(&host.model->Ram[k47blocks::kCurrentRamAddress], &live, sizeof live);
  });
  host.ReadImages();
}

namespace {
// Nine significant digits are enough for a float's text to convert back to the same float.
std::string Num(double v) {
  char b[40];
  std::snprintf(b, sizeof b, "%.9g", v);
  return b;
}
}  // namespace

void ShowImages(Host& host) {
  Screen& s = host.screen;
  // Every setting compares with the images, as if the operator had typed it.
  s.shown.clear();
  const int m = host.module;
  const SSetupRAM_K47& setup = host.images.SetupRam;
  const SCurrentRAM_K47& live = host.images.CurrentRam;
  const uint16_t flags = live.Totals[m].Flags;
  const SModuleSetup_K47& c = setup.Setup[m];
  const SModuleLimits_K47& l = setup.Limits[m];
  s.items["adv_viewt"] = (flags & k47flags::kShowKelvin) ? 1 : 0;
  s.items["adv_viewp"] = (flags & k47flags::kShowMPa) ? 1 : 0;
  s.items["adv_typefm"] = (flags & k47flags::kContactNormallyOpen) ? 1 : 0;
  s.items["adv_savelogQmin"] = (flags & k47flags::kQminNotLogged) ? 1 : 0;
  s.texts["adv_netaddr"] = std::to_string(live.NetAddress);
  s.items["adv_langv"] = -1;
  s.items["TypeCimp"] = 0;
  s.texts["adv_cimp"] = Num(c.PulsesPerM3);
  s.texts["adv_cimp2"] = Num(c.M3PerPulse1000 / 1000.0);
  s.texts["adv_qmin"] = Num(c.Qmin / 1000.0);
  s.texts["adv_qmax"] = Num(c.Qmax / 1000.0);
  s.texts["adv_pmin"] = Num(l.Pmin);
  s.texts["adv_pmax"] = Num(l.Pmax);
  // The float nearest 250.15 lies slightly below it, so this text comes out as -23.0000061, not
  // -23.
  s.texts["adv_tmin"] = Num(l.Tmin - 273.15);
  s.texts["adv_tmax"] = Num(l.Tmax - 273.15);
  s.texts["adv_contract"] = std::to_string(setup.ContractHour);
  s.texts["adv_cycle"] = std::to_string(setup.Cycle);
  s.texts["TimeQStop"] = std::to_string(c.PulseWaitTime);
  s.texts["adv_errwait"] = std::to_string(c.ErrorWait);
  // The divisor 512 shows as 4096 / 512 = 8; a zero divisor shows as "0" instead of being divided
  // by.
  s.texts["TimeAntiContact"] = c.AntiBounceDivisor ? std::to_string(4096 / c.AntiBounceDivisor) : "0";
  s.texts["adv_pmax_sensor"] = Num(setup.PmaxSensor[m]);
  for (int bit = 0; bit < 16; ++bit) {
    char name[24];
    std::snprintf(name, sizeof name, "adv_bit0x%x", 1u << bit);
    s.checked[name] = (setup.ModeWord >> bit) & 1;
  }
  s.texts["adv_ro"] = Num(live.State[m].Ro);
  s.texts["adv_xa"] = Num(live.State[m].Xa);
  s.texts["adv_xy"] = Num(live.State[m].Xy);
  s.texts["adv_pa"] = Num(live.State[m].Pa);
  s.texts["adv_ta"] = Num(l.Ta - 273.15);
  s.texts["adv_pre_ro"] = Num(l.DeferredRo);
  s.texts["adv_pre_xa"] = Num(l.DeferredXa);
  s.texts["adv_pre_xy"] = Num(l.DeferredXy);
  s.texts["adv_pre_hour"] = "0";
  s.items["adv_method"] = l.Method;
  const char* methods[] = {"NX19 мод", "GERG-91 мод", "AGA8-92DC"};
  s.texts["adv_method"] = l.Method < 3 ? methods[l.Method] : "";
  s.checked["adv_savedata"] = true;
  for (const char* label : {"adv_ro_text", "adv_xa_text", "adv_qmin_text", "adv_set_vw_text", "adv_set_vk_text"})
    s.texts[label] = std::string(label).substr(4, std::string(label).size() - 9);
}

// Each step moves one byte by one towards the wanted sum, going round the buffer and skipping
// bytes already at their limit. The sum must lie within 0..255 * size, or the loop never ends.
Bytes SyntheticModule(uint32_t sum, size_t size) {
  Bytes b(size);
  for (size_t i = 0; i < size; ++i) b[i] = uint8_t((i * 37 + 11) & 0xFF);
  // Signed, as the pattern may exceed the target: 6656 bytes start at 848640, so 521394 takes
  // 327246 decrements.
  int64_t diff = int64_t(sum) - std::accumulate(b.begin(), b.end(), int64_t(0));
  for (size_t i = 0; diff != 0; i = (i + 1) % size) {
    if (diff > 0 && b[i] < 255) {
      ++b[i];
      --diff;
    } else if (diff < 0 && b[i] > 0) {
      --b[i];
      ++diff;
    }
  }
  return b;
}

}  // namespace writetest
