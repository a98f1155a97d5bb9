// The caption of a module's windows: the type word and kind only once the
// module's kind is known.
#include <gtest/gtest.h>

#include "registry/LangText.h"
#include "registry/ModuleCaption.h"

namespace {

using registry::ModuleCaption;
using registry::TModuleKindStyle;

TEST(ModuleCaption, KnownKindsByLanguageAndStyle) {
  struct Case {
    int language, type;
    TModuleKindStyle style;
    const char* caption;
  };
  // Letter style turns type 1 into T and 0 into P, while Number style prints the stored digit; the
  // language number picks the word before it.
  const Case cases[] = {
      {1, 1, TModuleKindStyle::Letter, "№23456  исп.  T"},
      {1, 0, TModuleKindStyle::Letter, "№23456  исп.  P"},
      {0, 1, TModuleKindStyle::Number, "№23456  type  1"},
      {2, 0, TModuleKindStyle::Number, "№23456  викон.  0"},
  };
  for (const Case& c : cases) {
    SetLangTextLanguage(c.language);
    EXPECT_EQ(ModuleCaption(23456, c.type, c.style), c.caption) << c.language << " " << c.type;
  }
  // The language is shared by the whole process, so it goes back to 0 for later tests.
  SetLangTextLanguage(0);
}

TEST(ModuleCaption, AKindNotYetKnownShowsNoTypeWord) {
  SetLangTextLanguage(1);
  // 255 is the type of a module record whose file gave nothing; -1 and 2 flank the known kinds 0
  // and 1.
  for (int type : {255, -1, 2})
    for (TModuleKindStyle style : {TModuleKindStyle::Letter, TModuleKindStyle::Number})
      EXPECT_EQ(ModuleCaption(23456, type, style), "№23456") << type;
  SetLangTextLanguage(0);
}

}  // namespace
