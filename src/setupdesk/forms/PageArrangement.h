#pragma once
// Lays the controls of a settings page out as its sections: each section a
// group box (or none) holding rows, each row the controls named in it side
// by side, a caption beside the field it names (a TFieldCaption wraps onto
// a second line when the field needs the room). The controls exist already
// (the window creates them by its tables); a control no section names keeps
// its place in the page's order, above the sections.
#include <initializer_list>
#include <vector>

class QWidget;

namespace setupdesk {

struct PageSection {
  const char* group;  // the group box's name; nullptr: no box
  std::vector<std::vector<const char*>> rows;
  int column = 0;  // 0: the page's left column (or its whole width); 1: the right one;
                   // kAcross: a row across the page below the columns
};
constexpr int kAcross = 2;

// `content`: the page's widget whose layout holds the controls.
void ArrangePage(QWidget* content, const std::vector<PageSection>& sections);

// The settings, administrator's, additional and verification pages. A
// section without rows places its box, which lays out its own controls.
const std::vector<PageSection>& SettingsPageSections();
const std::vector<PageSection>& AdminPageSections();
const std::vector<PageSection>& InfoPageSections();
const std::vector<PageSection>& CheckPageSections();

}  // namespace setupdesk
