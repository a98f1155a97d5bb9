/*
 * Finds a request's answer length by the first table entry with its code, fixed or read from its
 * parameters.
 */
#include "link/protocol/AnswerTable.h"

namespace answertable {

int DataLength(std::span<const TEntry> table, uint8_t code, const uint8_t* params, int count) {
  for (const TEntry& e : table) {
    if (e.code != code) continue;
    if (e.length != kByCount) return e.length;
    if (!params || e.countAt < 0 || e.countAt >= count) return -1;
    return params[e.countAt];
  }
  return -1;
}

}  // namespace answertable
