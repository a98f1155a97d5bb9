#include "link/k47/ModuleInfoAnew.h"

#include "link/protocol/AnswerRule.h"

bool TModuleInfoAnew::Differs(uint8_t entry) {
  // A walk starting again from its first entry knows nothing yet of how its
  // entries answer.
  if (entry == 0) {
    repeats_ = false;
    return false;
  }
  return entry_ >= 0 && int(entry) != entry_ && !repeats_ && !info_.empty() &&
         !TAnswerRule::Blank(info_.data(), info_.size());
}

void TModuleInfoAnew::Took(uint8_t entry, const void* info, size_t length) {
  const auto* bytes = static_cast<const uint8_t*>(info);
  std::vector<uint8_t> taken(bytes, bytes + length);
  if (entry_ >= 0 && int(entry) != entry_ && taken == info_ && !TAnswerRule::Blank(bytes, length)) repeats_ = true;
  entry_ = entry;
  info_ = std::move(taken);
}
