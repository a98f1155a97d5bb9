#pragma once
// The window's texts in its three languages: one row per control and text
// (a caption, a hint, a menu caption, the label of a labelled edit, or the
// items of a drop-down list, one per line), English, Russian and Ukrainian.
// A language switch applies every row; the other texts of the window stay as
// they were created.
#include <span>

namespace setupdesk {

enum class TextKind : char {
  kTab,        // a page of the page control
  kButton,     // a push button
  kLabel,      // a label
  kGroupBox,   // a group box's title
  kCheckBox,   // a check box's caption
  kHint,       // a control's hint (tool tip)
  kMenu,       // a menu item's caption
  kEditLabel,  // the label of a labelled edit
  kItems,      // the items of a drop-down list, separated by '\n'
};

struct CaptionRow {
  const char* control;
  TextKind kind;
  const char* text[3];  // English, Russian, Ukrainian
};

// The rows of a caption set.
std::span<const CaptionRow> CaptionRows();
// The row of a control, or null.
const CaptionRow* FindCaptionRow(const char* control);

// Controls that stand for the same command as a control of the caption set
// and carry its caption in every language: the tool bar's stop button is the
// collection's Stop, its connection button the Connect menu item.
struct SharedCaption {
  const char* control;
  const char* sameAs;  // the caption-set row it takes its texts from
};
std::span<const SharedCaption> SharedCaptions();

// The captions of the mode check boxes: 12 rows by 3 languages, row r of
// language l at r * 3 + l (rows for bits 0x2, 0x4, 0x8, 0x10, 0x40, 0x80,
// 0x100, 0x200, 0x400, 0x800, 0x4000, 0x8000), and the on/off suffixes.
extern const char* const ModeCaptions[36];
constexpr int kModeRows = 12;
extern const unsigned short kModeRowBits[kModeRows];
extern const char* const kModeOnSuffix[3];
extern const char* const kModeOffSuffix[3];

}  // namespace setupdesk
