#pragma once
// Whether a finished PDF file is whole. Qt's PDF engine goes on when a
// write fails (a full disk) and its printer reports no error, so a file is
// judged by what it holds: a header, a cross-reference table where the
// trailer's startxref says, every object it lists at its offset, and the
// end-of-file mark. A file cut short or missing a piece anywhere fails.
#include <cstddef>

namespace platform {

bool PdfBytesWhole(const char* data, size_t size);
// The file open at `fd`, read from its start (the descriptor's position is
// not used).
bool PdfFileWhole(int fd);

}  // namespace platform
