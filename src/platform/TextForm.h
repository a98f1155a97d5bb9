#pragma once
// The form a text file comes in, and the one place its bytes become text
// and text becomes its bytes again: code page 1251 (the files' own form, and
// that of every new file), UTF-8 after a byte-order mark, or UTF-16 after its
// mark in either byte order (an editor's "Unicode"); lines that end in CRLF,
// LF or a lone CR. A file is written back in the form it was read in, so an
// editor's choice survives the programs' writes.
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

struct TTextForm {
  enum TEncoding : uint8_t { kCp1251, kUtf8Bom, kUtf16Le, kUtf16Be };
  enum TLineEnd : uint8_t { kCrLf, kLf, kCr };
  TEncoding encoding = kCp1251;
  TLineEnd lineEnd = kCrLf;
  // Whether the last line ends in a line end (a file written by hand may
  // end without one; an empty file counts as ending in one).
  bool finalLineEnd = true;

  bool operator==(const TTextForm&) const = default;
  // A form that holds every character (cp1251 holds only its own).
  bool Unicode() const { return encoding != kCp1251; }
  // The line end's bytes as text ("\r\n", "\n", "\r").
  std::string_view LineEnd() const;
};

// The text (UTF-8) of a file's bytes, its lines ending in "\n" whatever they
// ended in on disk (a CR before an LF dropped; in a file of lone CRs, each
// CR), and the form they came in. False when the bytes cannot be read as the
// text their mark announces (UTF-16 of an odd length or a broken surrogate
// pair): `utf8` is then what could be read, and the file is no text a
// writer may replace. Bytes after a UTF-8 mark that are no UTF-8 are read
// as cp1251 (and written back so).
bool DecodeText(std::string_view bytes, std::string* utf8, TTextForm* form);
// UTF-8 text whose lines end in "\n" as the bytes of `form`: its mark
// (with `mark`; a caller that encodes a file in pieces gives it to the
// first), line ends and encoding. In cp1251, a character it has not (and
// invalid UTF-8) becomes '?'.
std::string EncodeText(std::string_view utf8, const TTextForm& form, bool mark = true);
// A UTF-8 text as the form will hold it: itself in a Unicode form (invalid
// UTF-8 replaced), in cp1251 with each character it has not made '?'.
std::string AsFormHolds(std::string_view utf8, const TTextForm& form);
// True when the form holds every character of the text as it is.
bool FormHolds(std::string_view utf8, const TTextForm& form);
// The characters of a UTF-8 text that the form cannot hold (in cp1251, each
// one that page has not; in a Unicode form, none), each once, in the order
// they first stand; empty when the form holds the whole text. A broken
// UTF-8 sequence counts as U+FFFD.
std::string CharactersNotHeld(std::string_view utf8, const TTextForm& form);
// The form the file at `path` is written in: the one it reads in; a new
// file's (cp1251, CRLF) when there is none or it cannot be read as text.
TTextForm FormOfFile(const std::string& path);

// A text file that is no ini file (the telephone list): its text and form.
// False when it cannot be read (`error`: an errno, ENOENT for no such file,
// kNotPlainFile) or is no text of its mark (EILSEQ); `utf8` is then empty
// and `form` a new file's.
bool ReadTextFile(const std::string& path, std::string* utf8, TTextForm* form, int* error);
// The text in that form, through WriteFileAside.
bool WriteTextFile(const std::string& path, std::string_view utf8, const TTextForm& form, int* error);

}  // namespace platform
