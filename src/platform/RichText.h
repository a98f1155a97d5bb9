#pragma once
// A small rich text (RTF) writer for the text views that save their lines as
// a document a word processor opens: code page 1251, one paragraph per line,
// one font. Letters outside ASCII are written as \'xx escapes of their
// cp1251 byte, so the file itself is plain ASCII.
#include <string>
#include <vector>

namespace platform {

// The whole document. A point size of 0 or less gives 10 points.
std::string RichTextDocument(const std::vector<std::string>& lines, const std::string& fontFamily, int pointSize);

}  // namespace platform
