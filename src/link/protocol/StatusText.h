#pragma once
// Progress texts of the device variants go to a control the owner hands
// them (a label, an edit, a button: any widget with a "text" property).
#include <string>

class QWidget;

namespace devlink {

// Sets the control's text; a null control or one without a text shows nothing.
void ShowStatusText(QWidget* control, const std::string& utf8);

}  // namespace devlink
