#pragma once
// Texts the tree file keeps: what the operator types in the dialogs (group
// and element names, port names, telephone numbers) and the section name an
// element gets from its device file. The file is cp1251 ini text whose
// writer turns line breaks into blanks and trims, so a text is taken in the
// form the next load gives back:
// - typed text: control characters become blanks and the blanks at both
//   ends go; characters code page 1251 cannot hold are refused where they
//   are typed (they would come back as "?"), as the desk's own name edits do;
// - section names: control characters and brackets go, so the name stands
//   the same as a section's header and as the value that names it.
#include <QString>
#include <string>

class QLabel;
class QLineEdit;

namespace pollkeeper {

// The typed text as the tree file will give it back.
std::string TreeText(const QString& typed);
// The same for a text read from a file (the tree file, a device's file):
// what was written there by hand is kept as if it had been typed, so it
// comes back the same after the next save and load.
std::string TreeText(const std::string& given);
// Takes an edit's typed text into *out (true), or refuses it (false): names
// the field and each character it cannot keep (the character and its code,
// so one that shows as nothing is named too) in `error`, and gives the edit
// the focus with the first refused character selected.
bool TakeTreeText(QLineEdit* edit, const char* field, QLabel* error, std::string* out);
// A section name the tree file keeps as it is.
std::string TreeSectionName(const std::string& name);

}  // namespace pollkeeper
