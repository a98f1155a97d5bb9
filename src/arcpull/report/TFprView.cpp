/*
 * Runs a report from order to paper. Print stores the order, fills the two period fields and calls
 * Button1Click, which reads the period back from the fields, shows the print dialog and starts the
 * procedure of the report kind. That procedure gets a layout from StartLayout, has PageRoom choose
 * the font and count the rows of a page, and passes the filled layout to PrintPages. There each
 * page is painted on Image1, then sent to the printer or collected as text lines. The form shows a
 * scaled copy of Image1.
 */
#include "arcpull/report/TFprView.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <cctype>
#include <exception>

#include "arcpull/UnpackK470701.h"
#include "arcpull/report/ReportHeader0701.h"
#include "arcpull/report/ReportSurface0701.h"
#include "components/DateTimeQZ.h"
#include "platform/Cp1251.h"
#include "platform/FormatSettings.h"
#include "platform/MessageService.h"
#include "platform/PrintTexts.h"
#include "platform/TextExport.h"
#include "platform/SafeCall.h"
#include "printsvc/ColumnFit.h"
#include "printsvc/PrintDevice.h"
#include "registry/Langvige.h"

TFprView::TFprView(QWidget* parent) : QWidget(parent) {
  setObjectName("FprView");
  resize(653, 540);
  QFont f = font();
  f.setPixelSize(11);
  setFont(f);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  ScrollBox1 = new QScrollArea(this);
  ScrollBox1->setObjectName("ScrollBox1");
  auto* content = new QWidget;
  content->setMinimumSize(1, 1);
  Panel1 = new QWidget(content);
  Panel1->setObjectName("Panel1");
  ScrollBox1->setWidget(content);
  row->addWidget(ScrollBox1, 1);

  Panel2 = new QWidget(this);
  Panel2->setObjectName("Panel2");
  Panel2->setFixedWidth(101);
  auto* side = new QVBoxLayout(Panel2);
  SpeedButton1 = new QToolButton(Panel2);
  SpeedButton1->setText("+");
  SpeedButton2 = new QToolButton(Panel2);
  SpeedButton2->setText("-");
  MaskEdit1 = new QLineEdit(Panel2);
  MaskEdit2 = new QLineEdit(Panel2);
  const QString sep(QChar(platform::FormatSettings().DateSeparator));
  for (QLineEdit* e : {MaskEdit1, MaskEdit2}) {
    e->setInputMask("00" + sep + "00" + sep + "99;_");
    // The filter brings the key releases of both fields to MaskEdit1KeyUp and MaskEdit2KeyUp.
    e->installEventFilter(this);
  }
  Button1 = new QPushButton("Печать", Panel2);
  CheckBox1 = new QCheckBox(Panel2);
  for (QWidget* w : std::initializer_list<QWidget*>{SpeedButton1, SpeedButton2, MaskEdit1, MaskEdit2, Button1, CheckBox1})
    side->addWidget(w);
  side->addStretch(1);
  row->addWidget(Panel2);

  connect(SpeedButton1, &QToolButton::clicked, this, [this] { platform::SafeCall("FprView.SpeedButton1Click", [this] { SpeedButton1Click(); }); });
  connect(SpeedButton2, &QToolButton::clicked, this, [this] { platform::SafeCall("FprView.SpeedButton2Click", [this] { SpeedButton2Click(); }); });
  connect(Button1, &QPushButton::clicked, this, [this] { platform::SafeCall("FprView.Button1Click", [this] { Button1Click(); }); });

  Image1 = QImage(kPageWidth, kPageHeight, QImage::Format_RGB32);
  Image1.fill(Qt::white);
  Unpacker = std::make_unique<TUnpackK470701>();
  PageFont = ReportPageFont0701();
  LayoutFont = PageFont;
}

TFprView::~TFprView() = default;

// Without a catalogue every text is empty, so PreparePages can also run when the form is shown
// before an order has come.
std::string TFprView::Mes(int index) const {
  return Langvige ? Langvige->GetMes(static_cast<int16_t>(index)) : std::string();
}

void TFprView::SetPeriodTexts(const std::string& from, const std::string& to) {
  const QString sep(QChar(platform::FormatSettings().DateSeparator));
  // The mask gains a fourth pair, the hour, and is set before the texts because a line edit fits a
  // text to the mask it has at that moment.
  for (QLineEdit* e : {MaskEdit1, MaskEdit2}) e->setInputMask("00" + sep + "00" + sep + "99" + sep + "99;_");
  MaskEdit1->setText(QString::fromStdString(from));
  MaskEdit2->setText(QString::fromStdString(to));
}

// The catalogue must be in place before PreparePages takes its captions from it, and the whole
// order before Button1Click, which prints at once. The order stays stored: a later click on
// Button1 prints it again for the period then standing in the fields.
void TFprView::Print(const TReportHandOver0701& order) {
  Langvige = order.Langvige;
  Table = order.Table;
  PmaxText = order.PmaxText;
  ContractHourText = order.ContractHourText;
  ReestrIni = order.ReestrIni;
  SetPeriodTexts(order.StartText, order.EndText);
  ReportKind = order.ReportKind;
  SheetRecord = order.SheetRecord;
  PreparePages();
  Button1Click();
}

void TFprView::PreparePages() {
  setWindowTitle(QString::fromStdString(Mes(120)));
  // The page image keeps the last page drawn until a report draws another.
  if (Image1.size() != QSize(kPageWidth, kPageHeight)) {
    Image1 = QImage(kPageWidth, kPageHeight, QImage::Format_RGB32);
    Image1.fill(Qt::white);
  }
  PageRect = QRect(0, 0, kPageWidth, kPageHeight);
  // The earlier view goes: one view image at a time.
  delete ViewImage;
  ViewImage = new QLabel(Panel1);
  ViewImage->setScaledContents(true);
  // The panel of 243 by 347 leaves a view of 233 by 337, close to the proportions of the 778 by
  // 1124 page.
  PlaceView(243, 347);
  MarginTop = kReportMarginTop0701;
  MarginLeft = kReportMarginLeft0701;
  MarginBottom = kReportMarginBottom0701;
  MarginRight = kReportMarginRight0701;
  CheckBox1->setText(QString::fromStdString(Mes(271)));
}

// Sizes the panel and sets the view inside it with a border of 5 pixels on each side. The scroll
// area's content widget is resized along with it, since the scroll range follows that widget;
// ViewRect keeps the size RefreshView scales to.
void TFprView::PlaceView(int panelWidth, int panelHeight) {
  Panel1->setGeometry(0, 0, std::max(panelWidth, 0), std::max(panelHeight, 0));
  if (QWidget* content = ScrollBox1->widget()) content->resize(std::max(panelWidth, 1), std::max(panelHeight, 1));
  const int w = std::max(panelWidth - 10, 0);
  const int h = std::max(panelHeight - 10, 0);
  if (ViewImage) ViewImage->setGeometry(5, 5, w, h);
  ViewRect = QRect(0, 0, w, h);
}

void TFprView::RefreshView() {
  // After closeEvent there is no view label, and a tiny panel leaves an empty rectangle; neither
  // can take a picture.
  if (!ViewImage || ViewRect.width() <= 0 || ViewRect.height() <= 0) return;
  ViewImage->setPixmap(QPixmap::fromImage(Image1.scaled(ViewRect.size(), Qt::IgnoreAspectRatio,
                                                        Qt::SmoothTransformation)));
}

std::optional<uint32_t> TFprView::PeriodFieldSeconds(const std::string& text) {
  auto digitsAt = [&](size_t pos) {
    // The bound is tested first so that both reads stay inside the text; the casts are needed
    // because isdigit is undefined for negative char values.
    return pos + 1 < text.size() && std::isdigit(static_cast<unsigned char>(text[pos])) &&
           std::isdigit(static_cast<unsigned char>(text[pos + 1]));
  };
  if (!digitsAt(0) || !digitsAt(3) || !digitsAt(6)) return std::nullopt;
  // A text that goes on past the date must carry the hour.
  if (text.size() > 8 && !digitsAt(9)) return std::nullopt;
  TDateTimeQZ qz;
  SDeviceDateTime dt{};
  // Eleven characters reach to the end of the hour pair at 9 and 10; anything after it is dropped,
  // and the time is then set to the full hour.
  qz.TextToDateTime(text.substr(0, std::min<size_t>(text.size(), 11)), &dt);
  dt.Minute = 0;
  dt.Second = 0;
  uint32_t seconds = 0;
  if (!qz.DateTimeToSec(&dt, &seconds)) return std::nullopt;
  return seconds;
}

void TFprView::Button1Click() {
  // The unpacker has a language object of its own, so it is brought in line with the catalogue on
  // each run, before a report asks it for titles.
  if (Langvige) Unpacker->FLangvige->SetLanguage(Langvige->GetLanguage());
  Unpacker->FReestr = ReestrIni;
  const std::string fromText = MaskEdit1->text().toStdString();
  const std::string toText = MaskEdit2->text().toStdString();
  const std::optional<uint32_t> from = PeriodFieldSeconds(fromText);
  const std::optional<uint32_t> to = PeriodFieldSeconds(toText);
  // A field that is not a date prints nothing: no printer is asked for.
  if (!from || !to) {
    // When both fields are wrong, the message names the first one.
    platform::ShowMessage("'" + (from ? toText : fromText) + "' is not a valid date");
    return;
  }
  FromTime = *from;
  ToTime = *to;

  printsvc::TPrintDevice& printer = printsvc::CurrentPrinter();
  platform::TPrinterSettings settings = printer.Settings();
  // The settings edited here are a local copy, applied to the printer after the dialog is
  // accepted. A cancelled dialog ends the run before any page is drawn, and printing to a file
  // passes through it as well.
  if (!platform::ExecutePrintDialog(settings, printer.QtPrinter())) return;
  printer.ApplySettings(settings);

  // PrintPages reports the failures of its page loop itself and returns normally; this catches
  // what is thrown outside that loop, such as while records are unpacked. The view is refreshed in
  // either case.
  try {
    RunReport();
  } catch (const std::exception& e) {
    platform::MessageBox(platform::PrintingFailedText(e.what()), platform::PrintCaption(), platform::mbOK,
                         platform::miError);
  }
  RefreshView();
}

void TFprView::RunReport() {
  // PageRoom may have shrunk LayoutFont for the report before; a report that does not call
  // PageRoom would otherwise start from that size.
  LayoutFont = PageFont;
  switch (ReportKind) {
    case prCurrent: ReportCurrent(Table, FromTime, ToTime); break;
    case prDay: ReportDay(Table, FromTime, ToTime); break;
    case prHour: ReportHour(Table, FromTime, ToTime); break;
    case prEdit: ReportEdit(Table, FromTime, ToTime); break;
    case prEvent: ReportEvent(Table, FromTime, ToTime); break;
    case prUser: ReportUser(Table, FromTime, ToTime); break;
    case prDayEvents: ReportDayEvents(Table, FromTime, ToTime); break;
    case prHourMonth: ReportHourMonth(Table, FromTime, ToTime); break;
    default: break;
  }
}

// Fills in the header and footer lines; titles, masks and cells are left to the report procedure.
// The period goes to the header as the field texts, not as the parsed seconds.
ReportLayout0701 TFprView::StartLayout(int kind) const {
  ReportLayout0701 layout;
  TReportHeaderInput0701 in;
  in.Catalogue = Langvige;
  in.Reestr = ReestrIni;
  in.Kind = kind;
  in.FromText = MaskEdit1->text().toStdString();
  in.ToText = MaskEdit2->text().toStdString();
  in.PmaxText = PmaxText;
  in.ContractHourText = ContractHourText;
  layout.HeaderLines = ReportHeaderLines0701(in);
  layout.FooterLines = {kSignatureLine0701};
  return layout;
}

// Steps down one pixel at a time and measures all columns anew, because their widths depend on the
// font. The table has 778 - 60 - 10 = 708 pixels. From 11 pixels the sizes 11 to 8 are tried and 7
// is returned untested, so the result may still be too wide. The font must be sized in pixels: for
// one sized in points pixelSize() is -1 and the loop never runs.
QFont TFprView::FittingFont(const ReportLayout0701& layout, const QFont& from) const {
  const TReportPageTexts0701 texts = PageTexts();
  constexpr int kTableRoom = kReportPageWidth0701 - kReportMarginLeft0701 - kReportMarginRight0701;
  QFont font = from;
  while (font.pixelSize() > 7 &&
         printsvc::TotalWidth(ReportColumnWidths0701(layout, texts, TReportSurface0701(font))) > kTableRoom)
    font.setPixelSize(font.pixelSize() - 1);
  return font;
}

// Call it once the masks and titles are in the layout, and with the optional parts the report will
// print (second title row, totals, notes) already present, as their presence takes room from the
// rows. It also leaves its font in LayoutFont, where PrintPages starts.
printsvc::TTotalsPageRoom TFprView::PageRoom(const ReportLayout0701& layout) {
  // The titles and masks are known now: the rows are counted in the type
  // the page will be drawn in, not in a larger one that leaves pages part
  // empty.
  LayoutFont = FittingFont(layout, PageFont);
  return ReportPageRoom0701(layout, TReportSurface0701(LayoutFont));
}

std::vector<int> TFprView::PagePlan(const printsvc::TTotalsPageRoom& room, int rows) {
  // No rows give an empty plan, for which PrintPages starts no document at all.
  return rows > 0 ? printsvc::TotalsPagePlan(room, rows) : std::vector<int>{};
}

// The label of a page's own totals, in the catalogue's language (its
// period's label is its text 346).
TReportPageTexts0701 TFprView::PageTexts() const {
  static const char* const kPageTotals[3] = {"Page total", "Итого за лист : ", "Всього за лист:"};
  // A missing catalogue, or one in another language, takes the English label.
  const int language = !Langvige                                 ? 0
                       : Langvige->Current == Langvige->Russian   ? 1
                       : Langvige->Current == Langvige->Ukrainian ? 2
                                                                  : 0;
  return {Mes(309), Mes(310), Mes(346), kPageTotals[language]};
}

void TFprView::PrintPages(const ReportLayout0701& report, const std::vector<int>& pageRows) {
  const int pageCount = static_cast<int>(pageRows.size());
  if (pageCount <= 0) return;
  const bool toFile = CheckBox1->isChecked();
  const TReportPageTexts0701 texts = PageTexts();
  // The columns as wide as what the whole report prints in them, the same
  // on every page. A table whose cells or totals need more than its titles
  // and masks did takes the font further down, to 7 pixels at least; the
  // rows a page holds were counted in the larger font, so they still fit.
  ReportLayout0701 layout = report;
  const QFont font = FittingFont(report, LayoutFont);
  layout.ColumnWidths = ReportColumnWidths0701(report, texts, TReportSurface0701(font));
  // A table that does not fit even in the smallest type keeps half the gaps
  // beside its texts rather than run off the paper.
  constexpr int kTableRoom = kReportPageWidth0701 - kReportMarginLeft0701 - kReportMarginRight0701;
  // The gap drops from 4 to 2 pixels, so a cell asks for its text's width plus 4 instead of plus
  // 8.
  if (printsvc::TotalWidth(layout.ColumnWidths) > kTableRoom)
    layout.ColumnWidths = ReportColumnWidths0701(report, texts, TReportSurface0701(font), kReportTextGap0701 / 2);
  // The recorder must measure in the font the column widths were computed for.
  if (PageRecorder) PageRecorder->SetFont(font);
  ReportPrinter = &printsvc::CurrentPrinter();
  const QSize pagePixels = ReportPrinter->PagePixels();
  PrinterRect = QRect(QPoint(0, 0), pagePixels);
  if (toFile) {
    // The lines of an earlier run would otherwise be saved again ahead of these.
    fileLines_.clear();
  } else {
    ReportPrinter->SetTitle("MyWork");
    if (!ReportPrinter->BeginDoc()) {
      platform::MessageBox(platform::CannotPrintText(ReportPrinter->LastError()), platform::PrintCaption(),
                           platform::mbOK, platform::miError);
      return;
    }
  }

  std::string failure;
  // A failure is kept as text and not let out, because the document opened by BeginDoc still has
  // to be ended or aborted below.
  try {
    for (int p = 1; p <= pageCount; ++p) {
      {
        // The inner block ends this painter before the next page opens another on the same image.
        // Each page paints over the one before, so Image1 is left with the last.
        QPainter imagePainter(&Image1);
        TPainterSurface0701 image(&imagePainter, font);
        image.DrawTexts = !toFile;
        DrawReportPage0701(layout, p, pageRows, texts, image);
      }
      if (PageRecorder) DrawReportPage0701(layout, p, pageRows, texts, *PageRecorder);
      if (toFile) {
        const TTexts lines = ReportPageFileLines0701(layout, p, pageRows, texts);
        fileLines_.insert(fileLines_.end(), lines.begin(), lines.end());
        continue;
      }
      // BeginDoc has already opened the first page.
      if (p > 1) ReportPrinter->NewPage();
      QPainter* painter = ReportPrinter->Canvas().Painter();
      if (!painter) throw std::runtime_error("the printer gives no page to draw on");
      // Saved and restored around each page so that the scale cannot multiply from page to page.
      // Width and height have separate factors: an area twice kPageWidth across is drawn with a
      // horizontal factor of 2, whatever the vertical one.
      painter->save();
      // The page's layout, stretched over the whole printable area; the
      // text is drawn at the printer's resolution.
      painter->scale(static_cast<double>(pagePixels.width()) / kPageWidth,
                     static_cast<double>(pagePixels.height()) / kPageHeight);
      TPainterSurface0701 sheet(painter, font);
      DrawReportPage0701(layout, p, pageRows, texts, sheet);
      painter->restore();
    }
  } catch (const std::exception& e) {
    failure = e.what();
  }
  if (!toFile) {
    // EndDoc can fail as well, and its error then takes the same message as a failure while
    // drawing.
    if (!failure.empty()) ReportPrinter->AbortDoc();  // no half-written file
    else if (!ReportPrinter->EndDoc()) failure = ReportPrinter->LastError();
  }
  if (!failure.empty()) {
    platform::MessageBox(platform::PrintingFailedText(failure), platform::PrintCaption(), platform::mbOK,
                         platform::miError);
    return;
  }
  if (toFile) SaveFileText();
}

void TFprView::SaveFileText() {
  const std::string path = platform::SaveFileName(Mes(271), "", "Text (*.rtf)");
  // An empty path ends here with nothing written; the pages have been drawn on Image1 by then.
  if (path.empty()) return;
  std::string bytes;
  for (const std::string& line : fileLines_) bytes += platform::ToCp1251(line) + "\r\n";
  platform::WriteFileOrReport(platform::WithDefaultExtension(path, "rtf"), bytes);
}

// The size is read before the label is deleted. The 10 added makes up for the border PlaceView
// takes off, and fractions are cut: a view 233 wide grows to 349 and shrinks back to 232, so the
// two buttons do not undo each other exactly.
void TFprView::Zoom(double factor) {
  const int w = ViewImage ? ViewImage->width() : ViewRect.width();
  const int h = ViewImage ? ViewImage->height() : ViewRect.height();
  delete ViewImage;
  ViewImage = new QLabel(Panel1);
  ViewImage->setScaledContents(true);
  // A child widget created after its parent became visible stays hidden until it is shown.
  ViewImage->show();
  PlaceView(static_cast<int>(w * factor + 10), static_cast<int>(h * factor + 10));
  RefreshView();
}

void TFprView::SpeedButton1Click() { Zoom(1.5); }
void TFprView::SpeedButton2Click() { Zoom(2.0 / 3.0); }

// Reads the first 8 characters, the date without the hour, and keeps the old time when they are
// not a date. Button1Click parses both fields afresh, hour included, and overwrites what is stored
// here.
void TFprView::MaskEdit1KeyUp(int key) {
  if (key != Qt::Key_Return && key != Qt::Key_Enter) return;
  if (auto s = PeriodFieldSeconds(MaskEdit1->text().left(8).toStdString())) FromTime = *s;
}

void TFprView::MaskEdit2KeyUp(int key) {
  if (key != Qt::Key_Return && key != Qt::Key_Enter) return;
  if (auto s = PeriodFieldSeconds(MaskEdit2->text().left(8).toStdString())) ToTime = *s;
}

bool TFprView::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyRelease) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (watched == MaskEdit1) platform::SafeCall("FprView.MaskEdit1KeyUp", [&] { MaskEdit1KeyUp(key); });
    if (watched == MaskEdit2) platform::SafeCall("FprView.MaskEdit2KeyUp", [&] { MaskEdit2KeyUp(key); });
  }
  // The key release is passed on, so the line edit still handles it.
  return QWidget::eventFilter(watched, event);
}

void TFprView::showEvent(QShowEvent* event) {
  platform::SafeCall("FprView.FormShow", [this] { PreparePages(); });
  QWidget::showEvent(event);
}

void TFprView::closeEvent(QCloseEvent* event) {
  delete ViewImage;
  // PreparePages and Zoom delete the label again and RefreshView tests it, so the pointer must not
  // outlive it.
  ViewImage = nullptr;
  QWidget::closeEvent(event);
}
