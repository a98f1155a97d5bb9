#pragma once
// The picker for three-language text tables (English, Russian, Ukrainian).
// Each program and library keeps its own current language, which its entry
// points set from the record or request they are handed.

// The table's entry in the current language; "" for a null table or entry.
const char* LangText(const char* const table[3]);

// The current language of LangText in this program or library. Values
// outside 0..2 are taken as the nearest of them.
void SetLangTextLanguage(int language);
int LangTextLanguage();
