/*
 * Turns the bytes of a text file into UTF-8 with LF line ends plus a TTextForm that records how
 * they stood on disk, and turns such text back into bytes. ReadTextFile loads the file and
 * DecodeText picks the encoding by its mark, then settles the line ends on the decoded text.
 * EncodeText goes the other way, and WriteTextFile hands its bytes to WriteFileAside. A file keeps
 * its form only if the caller passes the form it was given on reading back to the write.
 */
#include "platform/TextForm.h"

#include <QList>
#include <QString>
#include <QStringDecoder>
#include <QStringEncoder>

#include <cerrno>

#include "platform/Cp1251.h"
#include "platform/FileAside.h"
#include "platform/IniText.h"

namespace platform {
namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeMark = "\xFF\xFE";
constexpr std::string_view kUtf16BeMark = "\xFE\xFF";

// substr clamps to the text's length, so a text shorter than the mark simply compares unequal.
bool StartsWith(std::string_view s, std::string_view head) { return s.substr(0, head.size()) == head; }

// The first line end decides: a file with any LF ends its lines at LF (a
// CR before it is the line end's, a CR elsewhere part of the line); a file
// without LF but with CRs ends them at each CR.
TTextForm::TLineEnd LineEndOf(std::string_view text) {
  // In "a\r\nb" the LF stands at 2 with a CR at 1, which gives kCrLf. The lf > 0 test keeps a text
  // that begins with LF from being read before its start.
  const size_t lf = text.find('\n');
  if (lf != std::string_view::npos) return lf > 0 && text[lf - 1] == '\r' ? TTextForm::kCrLf : TTextForm::kLf;
  // A text with no line end at all, an empty one included, gets CRLF, as a new file does.
  return text.find('\r') != std::string_view::npos ? TTextForm::kCr : TTextForm::kCrLf;
}

// Lines ending in "\n": CRLF and, in a file of lone CRs, CR become LF.
std::string WithLfEnds(std::string text, TTextForm::TLineEnd end) {
  if (end == TTextForm::kCr) {
    for (char& c : text)
      if (c == '\r') c = '\n';
    return text;
  }
  std::string out;
  out.reserve(text.size());
  // Drops a CR only when an LF follows it: "a\rb\r\n" becomes "a\rb\n", its first CR staying
  // inside the line.
  for (size_t i = 0; i < text.size(); ++i)
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) out += text[i];
  return out;
}

// Every high surrogate followed by a low one, and no low one alone: the
// decoder passes a broken pair through as it stands.
bool SurrogatesPaired(const QString& text) {
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i].isLowSurrogate()) return false;
    if (text[i].isHighSurrogate()) {
      if (i + 1 >= text.size() || !text[i + 1].isLowSurrogate()) return false;
      // Steps over the low half just checked, which the next turn would otherwise take for a lone
      // one.
      ++i;
    }
  }
  return true;
}

std::string Utf8Of(const QString& text) {
  const QByteArray bytes = text.toUtf8();
  return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

}  // namespace

std::string_view TTextForm::LineEnd() const {
  switch (lineEnd) {
    case kLf: return "\n";
    case kCr: return "\r";
    default: return "\r\n";
  }
}

bool DecodeText(std::string_view bytes, std::string* utf8, TTextForm* form) {
  TTextForm f;
  bool whole = true;
  std::string text;
  if (StartsWith(bytes, kUtf16LeMark) || StartsWith(bytes, kUtf16BeMark)) {
    const bool le = StartsWith(bytes, kUtf16LeMark);
    f.encoding = le ? TTextForm::kUtf16Le : TTextForm::kUtf16Be;
    bytes.remove_prefix(2);
    QStringDecoder decoder(le ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE, QStringDecoder::Flag::Stateless);
    const QString decoded = decoder.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    // An odd length leaves half a code unit over, so it fails here whatever the decoder reports;
    // the text is still handed out, as far as it could be read.
    whole = !decoder.hasError() && bytes.size() % 2 == 0 && SurrogatesPaired(decoded);
    text = Utf8Of(decoded);
  } else if (StartsWith(bytes, kUtf8Mark)) {
    bytes.remove_prefix(kUtf8Mark.size());
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = decoder.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    if (decoder.hasError()) {
      // f.encoding stays at its default here, so a later write in this form is cp1251 as well.
      text = FromCp1251(bytes);
    } else {
      f.encoding = TTextForm::kUtf8Bom;
      text = std::string(bytes);
    }
  } else {
    text = FromCp1251(bytes);
  }
  f.lineEnd = LineEndOf(text);
  *utf8 = WithLfEnds(std::move(text), f.lineEnd);
  // Looks at the text after its ends became LF, so one test serves all three kinds: "a\r" is "a\n"
  // by now and counts as ended.
  f.finalLineEnd = utf8->empty() || utf8->back() == '\n';
  *form = f;
  return whole;
}

std::string AsFormHolds(std::string_view utf8, const TTextForm& form) {
  // The trip to cp1251 and back leaves '?' for each character the page has not, and that
  // difference is what FormHolds looks for.
  if (!form.Unicode()) return FromCp1251(ToCp1251(utf8));
  return Utf8Of(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
}

bool FormHolds(std::string_view utf8, const TTextForm& form) { return AsFormHolds(utf8, form) == utf8; }

std::string CharactersNotHeld(std::string_view utf8, const TTextForm& form) {
  if (FormHolds(utf8, form)) return {};
  // Collected as whole code points, so that the search for duplicates compares characters and not
  // bytes of their UTF-8.
  std::u32string out;
  // fromUtf8 gives U+FFFD for a broken sequence, which cp1251 has not either.
  for (const char32_t cp : QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())).toUcs4())
    if ((form.Unicode() ? cp == 0xFFFD : Cp1251ByteOf(cp) < 0) && out.find(cp) == std::u32string::npos) out += cp;
  return Utf8Of(QString::fromUcs4(out.data(), static_cast<qsizetype>(out.size())));
}

TTextForm FormOfFile(const std::string& path) {
  std::string text;
  TTextForm form;
  int error = 0;
  // The result can be ignored: on failure ReadTextFile leaves the form at its defaults, which are
  // a new file's.
  ReadTextFile(path, &text, &form, &error);
  return form;
}

std::string EncodeText(std::string_view utf8, const TTextForm& form, bool mark) {
  // Line ends are put in before the encoding step, so that in UTF-16 they too become two-byte
  // units.
  std::string lines;
  const std::string_view end = form.LineEnd();
  lines.reserve(utf8.size() + utf8.size() / 16);
  for (char c : utf8) {
    if (c == '\n') lines += end;
    else lines += c;
  }
  switch (form.encoding) {
    case TTextForm::kCp1251: return ToCp1251(lines);
    case TTextForm::kUtf8Bom: return (mark ? std::string(kUtf8Mark) : std::string()) + AsFormHolds(lines, form);
    case TTextForm::kUtf16Le:
    case TTextForm::kUtf16Be: {
      const bool le = form.encoding == TTextForm::kUtf16Le;
      QStringEncoder encoder(le ? QStringEncoder::Utf16LE : QStringEncoder::Utf16BE, QStringEncoder::Flag::Stateless);
      const QByteArray bytes = encoder.encode(QString::fromUtf8(lines.data(), static_cast<qsizetype>(lines.size())));
      return (mark ? std::string(le ? kUtf16LeMark : kUtf16BeMark) : std::string()) +
             std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
    }
  }
  // Reached only with an encoding value outside the enumerators.
  return ToCp1251(lines);
}

bool ReadTextFile(const std::string& path, std::string* utf8, TTextForm* form, int* error) {
  std::string bytes;
  // Both outputs are reset before the read, so each failure below leaves an empty text and a new
  // file's form.
  utf8->clear();
  *form = TTextForm{};
  if (!ReadWholeFile(path, &bytes, error)) return false;
  // Decoded into locals because DecodeText fills its outputs even when it returns false.
  std::string text;
  TTextForm read;
  if (!DecodeText(bytes, &text, &read)) {
    *error = EILSEQ;
    return false;
  }
  *utf8 = std::move(text);
  *form = read;
  *error = 0;
  return true;
}

bool WriteTextFile(const std::string& path, std::string_view utf8, const TTextForm& form, int* error) {
  return WriteFileAside(path, EncodeText(utf8, form), error);
}

}  // namespace platform
