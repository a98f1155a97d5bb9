#pragma once
// A group of the task tree: a name, a number that starts the file sections
// of the elements added to it, and up to 49 elements in order.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "pollkeeper/VQ_Componentry.h"

namespace pollkeeper {

inline constexpr int kMaxGroups = 49;
inline constexpr int kMaxElements = 49;

class TVQ_Group {
 public:
  // Appends a bare element of that name (used while loading); false at 49.
  bool AddElementByName(const std::string& name);
  int32_t Count() const { return static_cast<int32_t>(Elements.size()); }

  std::string Name;
  int32_t Number = 0;
  int32_t Index = 0;
  std::vector<std::unique_ptr<TVQ_Componentry>> Elements;
};

}  // namespace pollkeeper
