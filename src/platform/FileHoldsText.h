#pragma once
// A text the operator types that goes into a file (a name, a comment, a
// path, a telephone entry) is taken only when the file's form holds every
// character of it: a cp1251 file holds that page's characters, a UTF-8 or
// UTF-16 one every character. Written as it stands, a character the form
// lacks would come back as "?": a group whose section never matches its
// name, a folder stored under another name. Such a text is refused where it
// is typed, naming the field, the file and each character, in the windows'
// language (QtLanguage: 0 English, 1 Russian, 2 Ukrainian).
#include <string>

namespace platform {

// Each character of a UTF-8 text as «c» U+XXXX, comma-separated, so one
// that shows as nothing is named too.
std::string NamedCharacters(const std::string& utf8);
// "<field>": the file "<path>" cannot keep these characters: «Ω» U+03A9. The
// text is not taken.
std::string NotHeldText(const std::string& field, const std::string& path, const std::string& characters);
// True when the file at `path` (in the form it is written in, FormOfFile)
// holds the whole text; otherwise the text above in a box and false.
bool FileHoldsOrSay(const std::string& utf8, const std::string& path, const std::string& field);

}  // namespace platform
