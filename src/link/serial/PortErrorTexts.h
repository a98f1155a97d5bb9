#pragma once
// Why a port failed, in the window's language (every program that opens
// a serial port says it with these). The C library names its
// errors in English only; the ones an operator meets at a serial port (a
// port unplugged or gone, held by another program, not permitted, failing,
// not there) are said in each language, any other in the words a failed
// file is said with (platform::FileErrorReason).
#include <string>

namespace vqcomerr {

// The reason for the system error `error` in `language` (0 English,
// 1 Russian, 2 Ukrainian; another value is taken as English).
std::string PortErrorText(int error, int language);

// A reason the serial driver gave (its message, then the system's reason
// in parentheses) with both parts in `language`; a reason it did not make
// that way is kept as it is.
std::string PortReasonInLanguage(const std::string& reason, int language);

}  // namespace vqcomerr
