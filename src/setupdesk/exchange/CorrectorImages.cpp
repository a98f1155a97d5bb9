/*
 * Plans the RAM reads for the settings, live-value and older-firmware blocks, and formats the
 * older firmware's split volumes as decimal text.
 */
#include "setupdesk/exchange/CorrectorImages.h"

#include <cstdio>

namespace setupdesk {

k47v4::PiecePlan SetupRamPlan() {
  return k47v4::ChunkPlan(k47v4::Memory::Ram, k47blocks::kSetupRamAddress, k47blocks::kSetupRamReadLength,
                          kReadChunk);
}

k47v4::PiecePlan CurrentRamPlan() {
  return k47v4::ChunkPlan(k47v4::Memory::Ram, k47blocks::kCurrentRamAddress, sizeof(SCurrentRAM_K47), kReadChunk);
}

k47v4::PiecePlan SetupV3xxPlan() {
  return k47v4::ChunkPlan(k47v4::Memory::Ram, k47blocks::kSetupV3xxAddress, sizeof(SSetupV3xx_K47),
                          k47blocks::kSetupV3xxHalf);
}

std::string VolumeText(const SVolumeV3xx_K47& volume) {
  char text[24];
  // Zero padding keeps the thousandths in their place: 5 prints as .005, where a plain %u would
  // give .5.
  std::snprintf(text, sizeof text, "%u.%03u", unsigned(volume.Whole), unsigned(volume.Thousandths));
  return text;
}

}  // namespace setupdesk
