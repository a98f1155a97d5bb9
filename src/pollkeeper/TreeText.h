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

namespace pollkeeper {

// The typed text as the tree file will give it back.
std::string TreeText(const QString& typed);
// Takes a field's typed text into *out (true), or refuses it (false) and
// names the field and the characters it cannot keep in `error`.
bool TakeTreeText(const QString& typed, const char* field, QLabel* error, std::string* out);
// A section name the tree file keeps as it is.
std::string TreeSectionName(const std::string& name);

}  // namespace pollkeeper
