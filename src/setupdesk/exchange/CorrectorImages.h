#pragma once
// The configurator's images of one corrector: byte images of the regions of
// flash and RAM that hold the settings and the live values (the window keeps
// one set; they start zeroed and keep what was last read or written), where
// the reads take them from, and how they are shown.
#include <array>
#include <cstdint>
#include <string>

#include "link/k47/K47CorrectorBlocks.h"
#include "link/k47/K47v4BlockRead.h"

namespace setupdesk {

struct CorrectorImages {
  SPassport_K47 Passport{};                   // the numbers; its texts go to the controls
  std::array<SGasEditRec_K47, 5> Edits{};     // last edits of Ro, Xa, Xy, operator, administrator
  SEventDates_K47 EventDates{};
  SGasComposition_K47 Composition{};
  SSetupRAM_K47 SetupRam{};
  SCurrentRAM_K47 CurrentRam{};
  SSetupV3xx_K47 SetupV3xx{};

  // Stores an accepted write of a device variable for module `module`.
  bool StoreAcceptedWrite(int module, uint8_t variable, const void* value, size_t length) {
    return k47blocks::StoreVariable(SetupRam, CurrentRam, module, variable, value, length);
  }
};

// The chunk of the configurator's RAM reads.
constexpr uint16_t kReadChunk = 64;

// The settings block: 336 bytes from RAM 4608 (the block keeps the first 256).
k47v4::PiecePlan SetupRamPlan();
// The live values: 578 bytes from RAM 584.
k47v4::PiecePlan CurrentRamPlan();
// The older firmware's block: two reads of 181 bytes from RAM 512.
k47v4::PiecePlan SetupV3xxPlan();

// A passport text: its bytes up to the first zero byte, or the whole field
// when there is none (cp1251 in the corrector, UTF-8 here).
template <size_t N>
std::string PassportText(const char (&field)[N]);

// A volume of the older firmware: "12.005" for 12 m3 and 5 thousandths.
std::string VolumeText(const SVolumeV3xx_K47& volume);

}  // namespace setupdesk

#include "link/k47/K47v4Records.h"

template <size_t N>
std::string setupdesk::PassportText(const char (&field)[N]) {
  return k47v4::FieldText(field, N);
}
