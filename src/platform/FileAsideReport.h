#pragma once
// What the operator is told when a file written aside could not be put in
// place, in the windows' language (QtLanguage: 0 English, 1 Russian,
// 2 Ukrainian): the file, why, and that an earlier file of that name is
// kept as it was.
#include <string>

class QImage;

namespace platform {

class TIniFile;
class TIniText;

// The caption of such a box.
std::string SaveCaption();
// "The file "<path>" was not written: <reason (FileErrorReason)>. An earlier file ... kept."
std::string FileNotSavedText(const std::string& path, int error);
// That text in a box (caption SaveCaption).
void SayFileNotSaved(const std::string& path, int error);
// "The file "<path>" could not be read: <reason>. The file is left as it
// is.": a write refused because the file exists and cannot be read.
std::string FileNotReadKeptText(const std::string& path, int error);
// TIniFile::WriteText (no write when the file holds the text already; a
// file that could not be read is never written over), and on failure the
// box above, or for a file that could not be read the one before it. True
// when the file holds the text.
bool WriteTextOrSay(TIniFile& file, const TIniText& text);
// SaveChosenFile, and on failure the box above. True when written whole.
bool SaveChosenFileOrSay(const std::string& path, const std::string& bytes);
// A picture encoded in `format` ("BMP", "PNG") and saved as above.
bool SaveImageOrSay(const QImage& picture, const std::string& path, const char* format);

}  // namespace platform
