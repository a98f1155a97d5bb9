/*
 * Fills three string lists from one built-in table, then points Texts at the strings of the
 * selected list. Loading has to finish before selection, since appending could move the strings.
 * GetMes reads the selected list, while GetMespChar hands out slots of Texts.
 */
#include "registry/Langvige.h"

#include <algorithm>

TLangvige::TLangvige()
    : Russian(new std::vector<std::string>),
      Ukrainian(new std::vector<std::string>),
      English(new std::vector<std::string>) {
  LoadMessages();
  SetLanguage(0);
}

TLangvige::~TLangvige() {
  delete Russian;
  delete Ukrainian;
  delete English;
}

void TLangvige::LoadMessages() {
  if (!Russian || !Ukrainian || !English) return;
  for (const TLangvigeRow& row : kLangvigeRows) English->emplace_back(row.English);
  for (const TLangvigeRow& row : kLangvigeRows) Russian->emplace_back(row.Russian);
  for (const TLangvigeRow& row : kLangvigeRows) Ukrainian->emplace_back(row.Ukrainian);
}

void TLangvige::SetLanguage(std::uint8_t language) {
  Language = language;
  std::vector<std::string>* list = nullptr;
  switch (language) {
    case 0: list = English; break;
    case 1: list = Russian; break;
    case 2: list = Ukrainian; break;
    default: return;
  }
  if (!list) return;
  Current = list;
  // With 362 texts and 1000 slots, 362 pointers are set and slots 362 to 999 stay null.
  const size_t count = std::min<size_t>(list->size(), kTextSlots);
  for (size_t i = 0; i < count; ++i) Texts[i] = (*list)[i].data();
}

std::string TLangvige::GetMes(std::int16_t index) const {
  if (!Current || index < 0 || static_cast<size_t>(index) >= Current->size())
    throw EListError("List index out of bounds (" + std::to_string(index) + ")");
  return (*Current)[static_cast<size_t>(index)];
}

char** TLangvige::GetMespChar(std::int16_t index) {
  if (index < 0 || index >= kTextSlots) return nullptr;
  // The slot's address stays the same across SetLanguage; only the pointer stored in it changes.
  return &Texts[index];
}
