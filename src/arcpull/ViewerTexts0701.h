#pragma once
// The words of the 07.01 viewer and its chart window in the caller's
// language. Catalogue texts come from the catalogue, except where its
// English text is a key word ("Houre_Vk_Global", "DayArhive"): an English
// operator reads the viewer's own English caption there. The form's own
// captions and hints (the period bar, the command panel, the totals row)
// are given in the three languages here.
#include <string>

class TLangvige;

namespace arcpull {

// Text `index` of the catalogue in its current language; for English, the
// viewer's English caption where the catalogue holds a key word. Empty
// without a catalogue or for an index outside it.
std::string ViewerCatalogueText(const TLangvige* catalogue, int index);

enum class TViewerText {
  PeriodStart,
  PeriodEnd,
  ApplyPeriod,
  ShiftBack,
  ShiftForward,
  Print,
  PrintMore,
  Export,
  Chart,
  Save,
  Font,
  Totals,
};

// 0 English, 1 Russian, 2 Ukrainian; any other language reads English.
std::string ViewerText(TViewerText text, int language);

}  // namespace arcpull
