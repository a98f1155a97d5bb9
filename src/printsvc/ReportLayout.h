#pragma once
// The report component: the texts of a page in sections (two page headers,
// two titles, two column-head rows, detail rows, two summary rows, two page
// footers), a font and an alignment per section, a width mask per column and
// one string list per detail column. DrawPage lays one page out into the
// open page of the page stream, measuring texts on the printer; the caller
// drives it page by page and can change the content from four events.
//
// Caller order: Language and SetPageCount(0); section texts, SetColCount,
// alignments; BeginDoc; per page NewPage, detail lists, DetailBegin and
// DetailEnd, InitReport, DrawPage; EndDoc, SetPageCount(pages), Preview.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "printsvc/PageCreate.h"

namespace printsvc {

enum TAlignType : uint8_t { vqAlign_Left = 0, vqAlign_Center = 1, vqAlign_Right = 2 };

class TVQPrS;
using TStrings = std::vector<std::string>;
using TBeforPrintPageEvent = std::function<void(TVQPrS* owner)>;
using TBeforDetailEvent = std::function<void(int nexDetailNomber)>;

inline constexpr int kMaxColumns = 256;

class TVQPrS : public TVQPageCreate {
 public:
  explicit TVQPrS(QObject* owner = nullptr);
  ~TVQPrS() override;

  TStrings PageHeader1;
  TAlignType AlignPageHeader1 = vqAlign_Left;
  TFont FontPageHeader1;
  TStrings PageHeader2;
  TAlignType AlignPageHeader2 = vqAlign_Left;
  TFont FontPageHeader2;
  TStrings Title1;
  TAlignType AlignTitle1 = vqAlign_Left;
  TFont FontTitle1;
  TStrings Title2;
  TAlignType AlignTitle2 = vqAlign_Left;
  TFont FontTitle2;
  TStrings ColumnHead1;  // one line per column
  TAlignType AlignColumnHead1 = vqAlign_Left;
  TStrings ColumnHead2;
  TAlignType AlignColumnHead2 = vqAlign_Left;
  TStrings Summary1;
  TAlignType AlignSummary1 = vqAlign_Left;
  TStrings Summary2;
  TAlignType AlignSummary2 = vqAlign_Left;
  TStrings PageFooter1;
  TAlignType AlignPageFooter1 = vqAlign_Left;
  TFont FontPageFooter1;
  TStrings PageFooter2;
  TAlignType AlignPageFooter2 = vqAlign_Left;
  TFont FontPageFooter2;
  TStrings Maska;     // one mask text per column: its width is the column's
  TFont FontMaska;    // of the masks and of every cell text
  // What the cells of each column print at their widest (a format's
  // extremes; one or more texts a column). With them set, each column is as
  // wide as the widest of its mask, its heads, its totals and these texts,
  // the texts measured as the cells are drawn (bold); where the table then
  // runs past the right margin the columns wider than what they hold give up
  // their spare width, and while that is not enough the cell font steps
  // down a point (three at most). Without them the masks alone give the
  // widths.
  std::vector<TStrings> WidestCells;
  int OffsetLeft = 0;  // millimetres
  int OffsetTop = 0;
  int OffsetBottom = 0;
  int OffsetRight = 0;
  TBeforPrintPageEvent OnBeforPrintPage;
  TBeforDetailEvent OnBeforDetail;
  TBeforDetailEvent OnBeforSumm1;
  TBeforDetailEvent OnBeforSumm2;

  int ColCount() const { return colCount_; }
  // Above 256 is 256; every column below the count gets a detail list.
  void SetColCount(int n);
  // The list of detail column i (0..255): string r is row r.
  TStrings& GetDetailColumn(int i);
  void SetDetailColumn(int i, const TStrings& strings);
  TAlignType GetAlignDetailColumn(int i) const;
  void SetAlignDetailColumn(int i, TAlignType alignment);

  int DetailsPrinted = 0;  // since creation, never reset
  int PixelsPerMmX = 0;
  int PixelsPerMmY = 0;
  int AreaHeight = 0;  // millimetres between the margins
  int AreaWidth = 0;
  int DetailBegin = 0;
  int DetailEnd = 0;

  // Measures the printer (in this component's orientation).
  void InitReport();
  // Lays one page out. A mask, head, summary or detail line that is missing
  // reads as an empty text, so a page is never left half laid out.
  void DrawPage();
  // How many detail rows DrawPage can lay out above the bottom margin with
  // the header and title sections as they stand, two column-head rows when
  // there are heads, and the summary rows and page-footer lines that the
  // events will write (given, as those sections may still be empty). Call
  // after InitReport; at least 1.
  int DetailRowsThatFit(bool summary1, bool summary2, int footer1Lines, int footer2Lines);
  // The font the page's masks and cells are measured and drawn in, and the
  // width of each column in printer pixels, as DrawPage lays them out with
  // the sections as they stand. Call after InitReport.
  TFont CellFont();
  std::vector<int> ColumnWidths();

 private:
  enum class TRow { Head1, Head2, Detail, Summ1, Summ2 };
  void TextSection(const TStrings& lines, TAlignType align, const TFont& font, bool pageHeader2);
  void GridRow(TRow row, int detailRow);
  void PrepareCellPrototype();
  void NotifySnapshot(int32_t recordsStart);
  // Measures the columns for the page (see WidestCells) into fit_, and
  // leaves the printer canvas in the cell font.
  void FitColumns();
  struct TColumnFit {
    TStrings maska;
    int cols = -1;
    TFont font;
    std::vector<int> widths;
    int cy = 0;
    int gap = 0;  // pixels between a cell's text and its side rules
  };
  TColumnFit fit_;
  // The widths of the WidestCells at a font, kept while neither changes.
  std::vector<TStrings> widestMeasured_;
  TFont widestFont_;
  std::vector<int> widestWidths_;
  int colCount_ = 0;
  std::array<std::unique_ptr<TStrings>, kMaxColumns> details_;
  std::array<TAlignType, kMaxColumns> detailAlign_{};
  // Layout state of one DrawPage.
  int x0_ = 0;
  int y_ = 0;
  int lastCy_ = 0;
  int rowMm_ = 0;  // millimetres the last grid row took
  int sectionLineHeight_ = -1;  // pixels: the last text section line's box, -1 none on the page yet
};

}  // namespace printsvc
