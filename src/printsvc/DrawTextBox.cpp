#include "printsvc/DrawTextBox.h"

namespace printsvc {
namespace {

bool IsBlank(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); }

// Characters after which a word ends (and a line may break).
bool EndsWord(QChar c) {
  static const QString kEnders = QStringLiteral(";:,.[]()\\/");
  return kEnders.contains(c);
}

int CountBlanks(const QString& s) {
  int n = 0;
  for (QChar c : s)
    if (IsBlank(c)) ++n;
  return n;
}

QString TrimRight(const QString& s) {
  int end = s.size();
  while (end > 0 && IsBlank(s[end - 1])) --end;
  return s.left(end);
}

void WriteLine(TCanvas& dc, const QString& line, const TRect& rect, int y, uint32_t flags) {
  int w = dc.TextExtent(line).width();
  int x = rect.Left;
  if (flags & tbRight) x = rect.Right - w;
  else if (flags & tbCenter) x = (rect.Right + rect.Left - w) / 2;
  if (flags & tbTransparent) dc.SetBackgroundTransparent(true);
  dc.TextOut(x, y, line);
  dc.SetTextJustification(0, 0);
}

// One wrapped line from position p: its text, where the next starts, and
// whether a line break ended it.
struct TWrapped {
  QString text;
  int next = 0;
  bool forced = false;
};

TWrapped NextLine(TCanvas& dc, const QString& text, int p, int width) {
  const int n = text.size();
  TWrapped out;
  int lineStart = p;
  int accepted = p;  // end of the words taken so far
  int q = p;
  while (true) {
    // The next chunk: up to the end of a word, then the blanks after it.
    int e = q;
    while (e < n && !IsBlank(text[e]) && text[e] != QLatin1Char('\r') && text[e] != QLatin1Char('\n')) {
      if (EndsWord(text[e])) {
        ++e;
        break;
      }
      ++e;
    }
    while (e < n && IsBlank(text[e])) ++e;
    if (e == q) break;  // at a line break or the end
    QString candidate = TrimRight(text.mid(lineStart, e - lineStart));
    if (accepted > lineStart && dc.TextExtent(candidate).width() > width) break;
    accepted = e;
    q = e;
  }
  if (accepted == lineStart && q < n && text[q] != QLatin1Char('\r') && text[q] != QLatin1Char('\n'))
    accepted = q;  // nothing fits: never stop without progress
  out.text = TrimRight(text.mid(lineStart, accepted - lineStart));
  out.next = accepted;
  if (accepted < n && (text[accepted] == QLatin1Char('\r') || text[accepted] == QLatin1Char('\n'))) {
    out.forced = true;
    if (text[accepted] == QLatin1Char('\r')) {
      ++out.next;
      if (out.next < n && text[out.next] == QLatin1Char('\n')) ++out.next;
    } else {
      ++out.next;
    }
  }
  return out;
}

}  // namespace

void DrawTextBox(TCanvas& dc, const QString& text, TRect& rect, uint32_t flags) {
  const bool wrap = flags & (tbWordWrap | tbJustify);
  if (!wrap && !(flags & tbMeasure)) {
    const TTextLine line = SingleTextLine(dc, text, rect, flags);
    if (flags & tbTransparent) dc.SetBackgroundTransparent(true);
    dc.TextOut(line.X, line.Y, line.Text);
    dc.SetTextJustification(0, 0);
    return;
  }
  const int lineHeight = dc.TextLineHeight();
  int y = rect.Top;
  if ((flags & tbVCenter) && !(flags & tbWordWrap))
    y = rect.Top + (rect.Bottom - rect.Top - lineHeight) / 2;

  if ((flags & tbMeasure) && !(flags & tbWordWrap)) {
    rect.Right = dc.TextExtent(text).width();
    rect.Bottom = lineHeight;
    return;
  }

  const int width = rect.Right - rect.Left;

  const bool justify = flags & tbJustify;
  const bool measure = flags & tbMeasure;
  int lines = 0;
  int p = 0;
  while (p < text.size() || lines == 0) {
    if (measure && y >= rect.Bottom) break;
    if (!justify)
      while (p < text.size() && IsBlank(text[p])) ++p;
    TWrapped line = NextLine(dc, text, p, width);
    bool last = line.next >= text.size() && !line.forced;
    if (!measure) {
      int breaks = CountBlanks(line.text);
      if (justify && !last && !line.forced && breaks > 0) {
        int spare = width - dc.TextExtent(line.text).width();
        if (spare > 0) dc.SetTextJustification(spare, breaks);
      }
      WriteLine(dc, line.text, rect, y, flags);
    }
    ++lines;
    y += lineHeight;
    if (line.forced && line.next >= text.size()) {
      // A break at the very end leaves one empty line after it.
      if (!(measure && y >= rect.Bottom)) {
        if (!measure) WriteLine(dc, QString(), rect, y, flags);
        ++lines;
        y += lineHeight;
      }
      break;
    }
    p = line.next;
  }
  rect.Bottom = lineHeight * lines;
}

TTextLine SingleTextLine(TCanvas& dc, const QString& text, const TRect& rect, uint32_t flags) {
  TTextLine line;
  line.Height = dc.TextLineHeight();
  line.Y = rect.Top;
  if ((flags & tbVCenter) && !(flags & tbWordWrap)) line.Y = rect.Top + (rect.Bottom - rect.Top - line.Height) / 2;
  const int width = rect.Right - rect.Left;
  int start = 0;
  while (start < text.size() && IsBlank(text[start])) ++start;
  // The characters are taken while the part taken is narrower than the
  // box: the whole rest when it is, else the shortest part that reaches the
  // width. Widths grow with the part, so that part is found by halving in
  // place of measuring every longer part in turn.
  QString taken = text.mid(start);
  int w = dc.TextExtent(taken).width();
  if (w >= width) {
    int lo = 0, hi = static_cast<int>(taken.size());  // the part of hi characters reaches the width
    while (lo < hi) {
      const int mid = lo + (hi - lo) / 2;
      if (dc.TextExtent(taken.left(mid)).width() >= width) hi = mid;
      else lo = mid + 1;
    }
    taken.truncate(hi);
    w = dc.TextExtent(taken).width();
  }
  line.Text = taken;
  line.Width = w;
  line.X = rect.Left;
  if (flags & tbRight) line.X = rect.Right - w;
  else if (flags & tbCenter) line.X = (rect.Right + rect.Left - w) / 2;
  return line;
}

}  // namespace printsvc
