/*
 * Appends a new element holding only its name, refusing once the group is full.
 */
#include "pollkeeper/VQ_Group.h"

namespace pollkeeper {

bool TVQ_Group::AddElementByName(const std::string& name) {
  if (Count() >= kMaxElements) return false;
  auto e = std::make_unique<TVQ_Componentry>();
  e->Name = name;
  Elements.push_back(std::move(e));
  return true;
}

}  // namespace pollkeeper
