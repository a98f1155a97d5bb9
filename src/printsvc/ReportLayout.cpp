#include "printsvc/ReportLayout.h"

#include <algorithm>

#include "components/DigitShape.h"
#include "printsvc/ColumnFit.h"
#include "printsvc/PageSnapshot.h"

namespace printsvc {
namespace {

// A missing line reads as an empty text.
const std::string& LineOf(const TStrings& list, int i) {
  static const std::string kEmpty;
  return i >= 0 && i < static_cast<int>(list.size()) ? list[i] : kEmpty;
}

QString Q(const std::string& s) { return QString::fromStdString(s); }

bool Blank(const std::string& s) { return s.find_first_not_of(' ') == std::string::npos; }

// Pixels kept clear between a cell's text and the rules beside it: a
// millimetre and the pixel of the rule.
int CellGap(int pixelsPerMm) { return pixelsPerMm + 1; }

// Pixels kept clear between a cell's text box and the rules above and
// below it: half a millimetre above (the type keeps room over its capitals
// and figures inside its box), a millimetre below (descenders and commas
// reach the box's foot).
int GapAbove(int pixelsPerMm) { return pixelsPerMm / 2; }
int GapBelow(int pixelsPerMm) { return pixelsPerMm + 1; }

// Whole millimetres that hold `pixels`.
int MmHolding(int pixels, int pixelsPerMm) { return (pixels + pixelsPerMm - 1) / pixelsPerMm; }

// Millimetres a grid row of text boxes `cy` high takes, from its top rule
// to its bottom one: a detail or summary row, a head's first line (its
// second line follows without a rule; the heads' words start with capitals,
// so the first line keeps a millimetre over its box) and a head's second
// line.
int RowMm(int cy, int py) { return MmHolding(GapAbove(py) + cy + GapBelow(py), py); }
int HeadFirstMm(int cy, int py) { return MmHolding(py + cy, py); }
int HeadSecondMm(int cy, int py) { return MmHolding(cy + GapBelow(py), py); }

// Millimetres the grid moves down below the last text section line (its box
// `lineHeight` pixels high, reaching that many mod `py` below the section's
// advance) so that the grid's top rule stays a millimetre clear of it.
int GridGapMm(int lineHeight, int py) { return MmHolding(lineHeight % py + py, py); }

// Points the cell font, or a section line's, may step down so that the
// columns or the line fit the page.
constexpr int kCellFontSteps = 3;

// The style the cells are drawn in: that of a reset text prototype.
uint8_t CellStyle() {
  TRptEdit edit;
  edit.Reset();
  return edit.FontStyle;
}

}  // namespace

TVQPrS::TVQPrS(QObject* owner) : TVQPageCreate(owner) {
  for (int c = 0; c < 20; ++c) details_[c] = std::make_unique<TStrings>();
  for (int c = 0; c < kMaxColumns; ++c)
    detailAlign_[c] = c == 0 ? vqAlign_Center : c < 20 ? vqAlign_Right : vqAlign_Left;
}

TVQPrS::~TVQPrS() = default;

void TVQPrS::SetColCount(int n) {
  n = std::clamp(n, 0, kMaxColumns);
  for (int c = 0; c < n; ++c)
    if (!details_[c]) details_[c] = std::make_unique<TStrings>();
  colCount_ = n;
}

TStrings& TVQPrS::GetDetailColumn(int i) {
  i = std::clamp(i, 0, kMaxColumns - 1);
  if (!details_[i]) details_[i] = std::make_unique<TStrings>();
  return *details_[i];
}

void TVQPrS::SetDetailColumn(int i, const TStrings& strings) { GetDetailColumn(i) = strings; }

TAlignType TVQPrS::GetAlignDetailColumn(int i) const {
  return i >= 0 && i < kMaxColumns ? detailAlign_[i] : vqAlign_Left;
}

void TVQPrS::SetAlignDetailColumn(int i, TAlignType alignment) {
  if (i >= 0 && i < kMaxColumns) detailAlign_[i] = alignment;
}

void TVQPrS::InitReport() {
  CaptureRecordingGeometry();
  TPrintDevice& printer = Printer();
  // Whole pixels per millimetre (600 dpi gives 23, 300 gives 11); at least
  // one, so a coarse printer never divides by zero.
  PixelsPerMmX = std::max(1, static_cast<int>(printer.DpiX() * 0.03937007874015748));
  PixelsPerMmY = std::max(1, static_cast<int>(printer.DpiY() * 0.03937007874015748));
  AreaHeight = PageHeightMm() - OffsetTop - OffsetBottom;
  AreaWidth = PageWidthMm() - OffsetLeft - OffsetRight;
}

void TVQPrS::TextSection(const TStrings& lines, TAlignType align, const TFont& font, bool pageHeader2) {
  const int px = std::max(PixelsPerMmX, 1), py = std::max(PixelsPerMmY, 1);
  TRptEdit& edit = *RptEdit;
  edit.Reset();
  edit.Flags = align;
  edit.FontName = font.Name;
  edit.FontSize = font.Size;
  edit.FontColor = font.Color;
  TCanvas& canvas = Printer().Canvas();
  canvas.Font = font;
  for (const std::string& line : lines) {
    edit.Left = x0_ * px;
    edit.Top = y_ * py;
    if (pageHeader2) {
      edit.Width = (AreaWidth + x0_) * px;
      edit.Height = (AreaHeight - y_) * py - y_;
    } else {
      edit.Width = AreaWidth * px;
      edit.Height = AreaHeight * py;
    }
    edit.Text = line;
    lastCy_ = canvas.TextExtent(Q(line)).height();
    sectionLineHeight_ = lastCy_;
    y_ += lastCy_ / py;
    // A line wider than the page (a long translation with its figures at
    // the end) steps its font down a point at a time, three at most, so its
    // last figures are printed; it keeps the section's line advance. It is
    // measured as drawn, in the text prototype's style.
    TFont drawn = font;
    drawn.Style = edit.FontStyle;
    canvas.Font = drawn;
    for (int step = 1; step <= kCellFontSteps && std::abs(drawn.Size) > 4 &&
                       canvas.TextExtent(Q(line)).width() >= edit.Width;
         ++step) {
      drawn.Size = font.Size - step;
      canvas.Font = drawn;
    }
    edit.FontSize = drawn.Size;
    canvas.Font = font;
    AddObject(edit);
  }
}

void TVQPrS::PrepareCellPrototype() {
  RptEdit->Reset();
  RptEdit->FontName = fit_.font.Name;
  RptEdit->FontSize = fit_.font.Size;
  RptEdit->FontColor = fit_.font.Color;
}

void TVQPrS::FitColumns() {
  TCanvas& canvas = Printer().Canvas();
  const int px = std::max(PixelsPerMmX, 1);
  fit_.maska = Maska;
  fit_.cols = colCount_;
  fit_.gap = CellGap(px);
  const int room = AreaWidth * px - colCount_;  // each cell is a pixel wider than its width
  const int steps = WidestCells.empty() ? 0 : std::min(kCellFontSteps, std::max(0, std::abs(FontMaska.Size) - 4));
  // The type steps down first; a table that fits in none of its sizes keeps
  // half the gap (in its smallest type) rather than run off the paper.
  for (const int gap : {CellGap(px), CellGap(px / 2)}) {
    for (int step = 0; step <= steps; ++step) {
      TFont font = FontMaska;
      font.Size = FontMaska.Size - step;
      canvas.Font = font;
      std::vector<int> design(static_cast<size_t>(colCount_));
      for (int c = 0; c < colCount_; ++c) design[size_t(c)] = canvas.TextExtent(Q(LineOf(Maska, c))).width();
      fit_.font = font;
      fit_.gap = gap;
      fit_.cy = canvas.TextExtent(Q(LineOf(Maska, std::max(colCount_ - 1, 0)))).height();
      if (WidestCells.empty()) {
        fit_.widths = design;
        return;
      }
      // What the columns hold, measured as the cells are drawn.
      canvas.Font.Style = CellStyle();
      if (WidestCells != widestMeasured_ || !(canvas.Font == widestFont_)) {
        widestMeasured_ = WidestCells;
        widestFont_ = canvas.Font;
        widestWidths_.assign(WidestCells.size(), 0);
        auto width = [&canvas](const std::string& text) { return canvas.TextExtent(Q(text)).width(); };
        for (size_t c = 0; c < WidestCells.size(); ++c) widestWidths_[c] = components::WidestByShape(WidestCells[c], width);
      }
      std::vector<int> needed(static_cast<size_t>(colCount_), 0);
      for (int c = 0; c < colCount_; ++c) {
        int& need = needed[size_t(c)];
        if (size_t(c) < widestWidths_.size() && widestWidths_[size_t(c)]) need = widestWidths_[size_t(c)] + 2 * gap;
        for (const TStrings* row : {&ColumnHead1, &ColumnHead2, &Summary1, &Summary2}) {
          const std::string& text = LineOf(*row, c);
          if (!Blank(text)) need = std::max(need, canvas.TextExtent(Q(text)).width() + 2 * gap);
        }
      }
      canvas.Font = font;
      fit_.widths = FitColumnWidths(design, needed, room);
      if (TotalWidth(fit_.widths) <= room) return;
    }
  }
}

TFont TVQPrS::CellFont() {
  FitColumns();
  return fit_.font;
}

std::vector<int> TVQPrS::ColumnWidths() {
  FitColumns();
  return fit_.widths;
}

void TVQPrS::GridRow(TRow row, int detailRow) {
  const int px = std::max(PixelsPerMmX, 1), py = std::max(PixelsPerMmY, 1);
  // A handler that changed the masks changes the columns from this row on.
  if (fit_.cols != colCount_ || fit_.maska != Maska) FitColumns();
  TRptEdit& edit = *RptEdit;
  TRptLine& line = *RptLine;
  const int Y = y_ * py;
  int xl = x0_ * px;
  auto addLine = [&](int left, int top, int width, int height) {
    line.Reset();
    line.Left = left;
    line.Top = top;
    line.Width = width;
    line.Height = height;
    AddObject(line);
  };
  for (int c = 0; c < colCount_; ++c) {
    TAlignType align = row == TRow::Head1   ? AlignColumnHead1
                       : row == TRow::Head2 ? AlignColumnHead2
                       : row == TRow::Summ1 ? AlignSummary1
                       : row == TRow::Summ2 ? AlignSummary2
                                            : detailAlign_[c];
    const int inset = align == vqAlign_Left ? fit_.gap : align == vqAlign_Center ? 0 : -fit_.gap;
    edit.Flags = align == vqAlign_Left ? 0 : align == vqAlign_Center ? 1 : 2;
    const int cx = fit_.widths[size_t(c)], cy = fit_.cy;
    lastCy_ = cy;
    const int xr = xl + cx + 1;
    // Each row runs from its top rule, at Y (drawn by the row above, or by
    // the first head line), to the rule below it, whole millimetres down;
    // the text keeps its gaps to both and takes half of what is left over.
    int rowMm = 0, textTop = Y;
    bool topRule = false, bottomRule = true;
    std::string text;
    switch (row) {
      case TRow::Head1:
        rowMm = HeadFirstMm(cy, py);
        textTop = Y + rowMm * py - cy;
        topRule = true;
        bottomRule = false;
        text = LineOf(ColumnHead1, c);
        break;
      case TRow::Head2:
        rowMm = HeadSecondMm(cy, py);
        text = LineOf(ColumnHead2, c);
        break;
      case TRow::Detail:
      case TRow::Summ1:
      case TRow::Summ2:
        rowMm = RowMm(cy, py);
        textTop = Y + GapAbove(py) + (rowMm * py - GapAbove(py) - cy - GapBelow(py)) / 2;
        text = row == TRow::Summ1   ? LineOf(Summary1, c)
               : row == TRow::Summ2 ? LineOf(Summary2, c)
               : details_[c]        ? LineOf(*details_[c], detailRow)
                                    : std::string();
        break;
    }
    rowMm_ = rowMm;
    const int bottom = Y + rowMm * py;
    if (topRule) addLine(xl, Y, cx + 1, 0);
    if (bottomRule) addLine(xl, bottom, cx + 1, 0);
    addLine(xl, Y, 0, bottom - Y);
    addLine(xr, Y, 0, bottom - Y);
    edit.Left = xl + inset;
    edit.Top = textTop;
    edit.Width = cx + 1;
    edit.Height = 0;
    edit.Text = text;
    AddObject(edit);
    xl = xr;
  }
  y_ += rowMm_;
}

void TVQPrS::DrawPage() {
  if (OnBeforPrintPage) OnBeforPrintPage(this);
  const int py = std::max(PixelsPerMmY, 1);
  const int32_t recordsStart = OpenPageRecordsStart();
  x0_ = OffsetLeft;
  y_ = OffsetTop;
  sectionLineHeight_ = -1;
  TextSection(PageHeader1, AlignPageHeader1, FontPageHeader1, false);
  TextSection(PageHeader2, AlignPageHeader2, FontPageHeader2, true);
  TextSection(Title1, AlignTitle1, FontTitle1, false);
  TextSection(Title2, AlignTitle2, FontTitle2, false);
  if (sectionLineHeight_ >= 0) y_ += GridGapMm(sectionLineHeight_, py);
  FitColumns();  // the masks and cells of every grid row of the page
  if (!ColumnHead1.empty()) {
    PrepareCellPrototype();
    GridRow(TRow::Head1, 0);
  }
  if (!ColumnHead2.empty()) {
    PrepareCellPrototype();
    GridRow(TRow::Head2, 0);
  }
  for (int r = DetailBegin; r < DetailEnd; ++r) {
    PrepareCellPrototype();
    if (OnBeforDetail) OnBeforDetail(r);
    GridRow(TRow::Detail, r);
    DetailsPrinted += 1;
  }
  // The summaries follow the last detail row, its bottom rule their top.
  PrepareCellPrototype();
  if (OnBeforSumm1) OnBeforSumm1(DetailsPrinted - 1);
  if (!Summary1.empty()) GridRow(TRow::Summ1, 0);
  PrepareCellPrototype();
  if (OnBeforSumm2) OnBeforSumm2(DetailsPrinted - 1);
  if (!Summary2.empty()) GridRow(TRow::Summ2, 0);
  y_ += lastCy_ / py;
  TextSection(PageFooter1, AlignPageFooter1, FontPageFooter1, false);
  TextSection(PageFooter2, AlignPageFooter2, FontPageFooter2, false);
  if (PageSnapshotWanted()) NotifySnapshot(recordsStart);
}

int TVQPrS::DetailRowsThatFit(bool summary1, bool summary2, int footer1Lines, int footer2Lines) {
  const int py = std::max(PixelsPerMmY, 1);
  TCanvas& canvas = Printer().Canvas();
  // Millimetres a text line of the font advances, as TextSection counts.
  auto lineMm = [&](const TFont& font) {
    canvas.Font = font;
    return canvas.TextExtent(QStringLiteral(" ")).height() / py;
  };
  auto sectionMm = [&](const TStrings& lines, const TFont& font) {
    return static_cast<int>(lines.size()) * lineMm(font);
  };
  CellFont();  // fits the columns and measures the cells' text box
  const int cy = fit_.cy;
  const int rowMm = RowMm(cy, py);  // as GridRow advances
  int used = sectionMm(PageHeader1, FontPageHeader1) + sectionMm(PageHeader2, FontPageHeader2) +
             sectionMm(Title1, FontTitle1) + sectionMm(Title2, FontTitle2);
  // The gap above the grid, below the last section that has lines.
  for (const auto& [lines, font] : {std::pair{&Title2, &FontTitle2}, std::pair{&Title1, &FontTitle1},
                                    std::pair{&PageHeader2, &FontPageHeader2}, std::pair{&PageHeader1, &FontPageHeader1}})
    if (!lines->empty()) {
      canvas.Font = *font;
      used += GridGapMm(canvas.TextExtent(Q(lines->back())).height(), py);
      break;
    }
  if (!ColumnHead1.empty()) used += HeadFirstMm(cy, py);
  if (!ColumnHead2.empty()) used += HeadSecondMm(cy, py);
  used += (summary1 ? rowMm : 0) + (summary2 ? rowMm : 0) + cy / py;
  used += footer1Lines * lineMm(FontPageFooter1) + footer2Lines * lineMm(FontPageFooter2);
  // One millimetre kept free: a footer line's box reaches a fraction below
  // its advance.
  const int free = AreaHeight - used - 1;
  return std::max(1, free / std::max(rowMm, 1));
}

void TVQPrS::NotifySnapshot(int32_t recordsStart) {
  TPageSnapshot s;
  s.Page = Header.PageCount;
  s.DetailBegin = DetailBegin;
  s.DetailEnd = DetailEnd;
  s.ColCount = colCount_;
  s.DpiX = RecordDpiX;
  s.DpiY = RecordDpiY;
  s.PageWidth = RecordPagePixels.width();
  s.PageHeight = RecordPagePixels.height();
  s.Sections = {{"PageHeader1", PageHeader1}, {"PageHeader2", PageHeader2}, {"Title1", Title1},
                {"Title2", Title2},           {"ColumnHead1", ColumnHead1}, {"ColumnHead2", ColumnHead2},
                {"Summary1", Summary1},       {"Summary2", Summary2},       {"PageFooter1", PageFooter1},
                {"PageFooter2", PageFooter2}, {"Maska", Maska}};
  for (int r = DetailBegin; r < DetailEnd; ++r) {
    std::vector<std::string> cells;
    for (int c = 0; c < colCount_; ++c) cells.push_back(details_[c] ? LineOf(*details_[c], r) : std::string());
    s.DetailRows.push_back(std::move(cells));
  }
  if (DocumentOpen && PageOpen && Stream) {
    int32_t end = Stream->Position();
    if (end > recordsStart) {
      s.Records.resize(static_cast<size_t>(end - recordsStart));
      Stream->Seek(recordsStart, 0);
      Stream->ReadBuffer(s.Records.data(), end - recordsStart);
      Stream->Seek(end, 0);
    }
  }
  NotifyPageSnapshot(s);
}

}  // namespace printsvc
