#pragma once
// What the print paths tell the operator when a job fails, in the windows'
// language (QtLanguage: 0 English, 1 Russian, 2 Ukrainian).
#include <string>

namespace platform {

// The caption of a print failure's box.
std::string PrintCaption();
// "Cannot print: <reason>." (a job that cannot start)
std::string CannotPrintText(const std::string& reason);
// "Printing failed: <reason>." (a job that failed on the way or at its end)
std::string PrintingFailedText(const std::string& reason);
// Reasons.
std::string CannotOpenText(const std::string& target);
std::string NoPrinterText();
std::string JobNotFinishedText();
// A PDF file that could not be written whole (a full disk): nothing was put
// in its place, an earlier file of that name is as it was.
std::string FileNotWrittenWholeText(const std::string& target);

}  // namespace platform
