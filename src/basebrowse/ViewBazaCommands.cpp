// The viewer's commands: period selection for one page or all, and the page
// buttons that print a page, chart it through curveplot, export it to CSV,
// and show or print the current-data sheet of a Current record.
#include <QDateEdit>
#include <QLineEdit>
#include <QFocusEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolButton>
#include <QEvent>
#include <cstring>
#include <functional>

#include "basebrowse/ConfigValueTexts.h"
#include "basebrowse/ExportStringGrid.h"
#include "basebrowse/PreviewHandOver.h"
#include "basebrowse/TFViewBaza0B01.h"
#include "basebrowse/preview/TFPreView0B01.h"
#include "basebrowse/sheet/CurrentDataSheet.h"
#include "components/StringGrid.h"
#include "platform/LibraryLoader.h"
#include "platform/MessageService.h"
#include "platform/SafeCall.h"
#include "platform/TextPrint.h"
#include "registry/LangText.h"
#include "registry/LibraryContracts.h"
#include "registry/R80M_DataModule.h"

namespace {

// Runs `fn` when its watched control takes the focus (the pickers' enter).
class TFocusInHook : public QObject {
 public:
  // The hook is a child of the window and dies with it; installEventFilter does not take
  // ownership.
  TFocusInHook(QObject* parent, std::function<void()> fn) : QObject(parent), fn_(std::move(fn)) {}
  // The operator entering the picker (click, Tab, shortcut) counts; the
  // focus a window hands its first control when it opens or comes to the
  // front does not, or the Begin masks would take the picker's date at once
  // while the pages still show the period they were filled for.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::FocusIn &&
        static_cast<QFocusEvent*>(event)->reason() != Qt::ActiveWindowFocusReason)
      fn_();
    return false;
  }

 private:
  std::function<void()> fn_;
};

// Runs a command from a control: nothing it raises leaves the slot.
template <class F>
auto Slot(const char* name, F fn) {
  // The name is kept as a bare pointer and read at each later call, so pass a string literal; fn
  // is copied into the slot.
  return [name, fn] { platform::SafeCall(name, fn); };
}

}  // namespace

void TFViewBaza0B01::ConnectCommands() {
  connect(DateTimePicker2, &QDateEdit::dateChanged, this,
          Slot("DateTimePicker2Change", [this] { DateTimePicker2Change(); }));
  connect(DateTimePicker3, &QDateEdit::dateChanged, this,
          Slot("DateTimePicker3Change", [this] { DateTimePicker3Change(); }));
  // Entering a picker writes its date even when the date does not change, so it can replace a mask
  // edited by hand.
  DateTimePicker2->installEventFilter(
      new TFocusInHook(this, Slot("DateTimePicker2Enter", [this] { DateTimePicker2Change(); })));
  DateTimePicker3->installEventFilter(
      new TFocusInHook(this, Slot("DateTimePicker3Enter", [this] { DateTimePicker3Change(); })));
  connect(SpeedButton12, &QToolButton::clicked, this, Slot("SpeedButton12Click", [this] { SpeedButton12Click(); }));
  connect(SpeedButton15, &QToolButton::clicked, this, Slot("SpeedButton15Click", [this] { SpeedButton15Click(); }));
  const std::pair<TPage, std::array<QLineEdit*, 2>> masks[] = {
      {pgHour, {MEHBegin, MEHLast}},       {pgDay, {MEDBegin, MEDLast}},       {pgMonth, {MEMonthBegin, MEMonthLast}},
      {pgUser, {MEUserBegin, MEUserLast}}, {pgError, {MEErrBegin, MEErrLast}}, {pgEdit, {MEEditBegin, MEEditLast}}};
  // The capture page = page copies the value into the lambda: before C++20 a lambda cannot capture
  // a structured binding by name, and the array is gone when the signal comes.
  for (const auto& [page, edits] : masks)
    for (QLineEdit* e : edits)
      connect(e, &QLineEdit::returnPressed, this, Slot("MaskKeyUp", [this, page = page] { MaskKeyUp(page, 13); }));
  connect(SpeedButton1, &QToolButton::clicked, this, Slot("SpeedButton1Click", [this] { SpeedButton1Click(); }));
  const std::pair<QToolButton*, int> prints[] = {{SpeedButton2, rtHour},  {SpeedButton3, rtDay},  {SpeedButton8, rtDay1},
                                                 {SpeedButton4, rtMonth}, {SpeedButton9, rtMonth1}, {SpeedButton5, rtUser},
                                                 {SpeedButton6, rtError}, {SpeedButton7, rtEdit}};
  for (const auto& [button, type] : prints)
    connect(button, &QToolButton::clicked, this, Slot("PrintPage", [this, type = type] { PrintPage(type); }));
  const std::pair<QToolButton*, TPage> charts[] = {
      {SpeedButton10, pgHour}, {SpeedButton11, pgDay}, {SpeedButton13, pgMonth}, {SpeedButton14, pgUser}};
  for (const auto& [button, page] : charts)
    connect(button, &QToolButton::clicked, this, Slot("ShowGraph", [this, page = page] { ShowGraph(page); }));
  const std::pair<QPushButton*, TPage> exports[] = {{Button2, pgHour}, {Button3, pgDay},   {Button4, pgMonth},
                                                    {Button5, pgUser}, {Button6, pgError}, {Button7, pgEdit}};
  for (const auto& [button, page] : exports)
    connect(button, &QPushButton::clicked, this, Slot("ExportPage", [this, page = page] { ExportPage(page); }));
  connect(GridCurrent, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
    platform::SafeCall("GridCurrentClick", [&] { GridCurrentClick(index.row()); });
  });
}

// The array follows TPage order. Null comes back for kPageCount and for values outside the enum.
TStringGrid* TFViewBaza0B01::GridOf(TPage page) const {
  TStringGrid* grids[kPageCount] = {GridCurrent, GridHour, GridDay, GridMonth, GridUser, GridError, GridEdit};
  return page >= 0 && page < kPageCount ? grids[page] : nullptr;
}

// ---------------------------------------------------------------------------
// Periods.

namespace {

// The year keeps its last two digits, 2024 as 24. The result serves PeriodText, which prints
// ContractHour itself.
SDeviceDateTime PickerDate(const QDateEdit* picker, int hour) {
  const QDate d = picker->date();
  SDeviceDateTime dt{};
  dt.Day = uint8_t(d.day());
  dt.Month = uint8_t(d.month());
  dt.Year = uint8_t(d.year() % 100);
  dt.Hour = uint8_t(hour);
  return dt;
}

}  // namespace

// Fills the Begin masks of the six pages that have them, but leaves Periods and the grids alone
// until Enter in a mask or SpeedButton12. The text goes through MEHBegin first, so the other masks
// get what its input mask accepted.
void TFViewBaza0B01::DateTimePicker2Change() {
  MEHBegin->setText(QString::fromStdString(PeriodText(PickerDate(DateTimePicker2, ContractHour))));
  for (QLineEdit* e : {MEDBegin, MEMonthBegin, MEUserBegin, MEErrBegin, MEEditBegin}) e->setText(MEHBegin->text());
}

void TFViewBaza0B01::DateTimePicker3Change() {
  MEHLast->setText(QString::fromStdString(PeriodText(PickerDate(DateTimePicker3, ContractHour))));
  for (QLineEdit* e : {MEDLast, MEMonthLast, MEUserLast, MEErrLast, MEEditLast}) e->setText(MEHLast->text());
}

uint32_t TFViewBaza0B01::MaskSeconds(const QLineEdit* mask, bool withHour) const {
  const std::string text = mask->text().toStdString();
  SDeviceDateTime dt{};
  DateTimeQZ1.TextToDate(text, &dt);
  if (withHour) {
    // "dd.mm.yy.hh": the hour stands at 9; a hole in it reads as 0.
    const auto digit = [&](size_t i) { return i < text.size() && text[i] >= '0' && text[i] <= '9' ? text[i] - '0' : 0; };
    dt.Hour = uint8_t(digit(9) * 10 + digit(10));
  }
  uint32_t seconds = 0;
  DateTimeQZ1.DateTimeToSec(&dt, &seconds);
  return seconds;
}

// Call it between OpenTables and CloseTables and after the search, as MaskKeyUp does. kPageCount
// only completes the switch; MaskKeyUp turns it away.
void TFViewBaza0B01::RefillPage(TPage page) {
  switch (page) {
    case pgCurrent: FillCurrentPage(); break;
    case pgHour: FillHourPage(); break;
    case pgDay: FillDayPage(); break;
    case pgMonth: FillMonthPage(); break;
    case pgUser: FillUserPage(); break;
    case pgError: FillErrorPage(); break;
    case pgEdit:
    case kPageCount: FillEditPage(); break;
  }
}

// Current is refused because it has no masks, and its entries in the arrays below are null.
void TFViewBaza0B01::MaskKeyUp(TPage page, int key) {
  if (key != 13 || page <= pgCurrent || page >= kPageCount) return;
  QLineEdit* begins[kPageCount] = {nullptr, MEHBegin, MEDBegin, MEMonthBegin, MEUserBegin, MEErrBegin, MEEditBegin};
  QLineEdit* lasts[kPageCount] = {nullptr, MEHLast, MEDLast, MEMonthLast, MEUserLast, MEErrLast, MEEditLast};
  // Only the hour page reads the hour; the others start at midnight.
  const bool withHour = page == pgHour;
  // Only this page's bounds change. They must be stored before the search, which gets no arguments
  // and so depends on Periods.
  Periods[size_t(page)].BeginSeconds = MaskSeconds(begins[page], withHour);
  Periods[size_t(page)].EndSeconds = MaskSeconds(lasts[page], withHour);
  OpenTables();
  FindPeriodRecords();
  RefillPage(page);
  CloseTables();
}

// The pickers are copied into the masks first, replacing typed text, and the bounds are read back
// from the hour masks, so masks and periods agree. All pages, Current included, get the same two
// moments with the hour counted: pickers at 1 May and 1 June with contract hour 7 give 07:00 on
// both days.
void TFViewBaza0B01::SpeedButton12Click() {
  DateTimePicker2Change();
  DateTimePicker3Change();
  const uint32_t begin = MaskSeconds(MEHBegin, true), end = MaskSeconds(MEHLast, true);
  for (PagePeriod& p : Periods) {
    p.BeginSeconds = begin;
    p.EndSeconds = end;
  }
  OpenTables();
  FindPeriodRecords();
  FillAllPages();
  CloseTables();
}

// ---------------------------------------------------------------------------
// Page buttons.

void TFViewBaza0B01::PrintPage(int reportType) { basebrowse::PrintViewerPage(*this, reportType); }

// The tab index doubles as the TPage value. On the other tabs the button does nothing; the user
// page's chart hangs on its own button.
void TFViewBaza0B01::SpeedButton15Click() {
  const int page = PageControl1->currentIndex();
  if (page == pgHour || page == pgDay || page == pgMonth) ShowGraph(TPage(page));
}

void TFViewBaza0B01::ShowGraph(TPage page) {
  if (!Module) return;
  static const char* const kNoLibrary[3] = {"Not library is found", "Не найдена библиотека", "Не знайдена бібліотека"};
  static const char* const kNoFunction[3] = {"Not function is found ", "Не найдена функция ", "Не знайдена функція "};
  static const char* const kCaption[3] = {"Error ", "Аварий ", "Аварiй "};
  const std::string path = LibraryPath(Module->LibFolder, CurveplotLibraryName());
  platform::TLibHandle library = platform::LoadLibrary(path);
  if (!library) {
    platform::MessageBox(std::string(LangText(kNoLibrary)) + "\n" + path, LangText(kCaption), platform::mbOK);
    return;
  }
  // The plotting function gets the grid but no page, so the choice of entry is what tells hourly
  // rows from the day, month and user rows.
  const char* entry = page == pgHour ? "_ShowGraph1" : "_ShowGraph2";
  // The compiler cannot check this cast: TShowGraphProc must match the exported function's
  // signature and calling convention, or the call is undefined behaviour.
  auto show = reinterpret_cast<TShowGraphProc>(platform::GetProcAddress(library, entry));
  if (!show) {
    platform::MessageBox(std::string(LangText(kNoFunction)) + "\n" + path, LangText(kCaption), platform::mbOK);
    return;
  }
  show(0, Module, GridOf(page));
}

// Works from the grid as last filled, so no table has to be opened.
void TFViewBaza0B01::ExportPage(TPage page) { ExportStringGrid(GridOf(page)); }

// ---------------------------------------------------------------------------
// The current-data sheet.

void TFViewBaza0B01::GridCurrentClick(int row) {
  // Row r shows the period's r-th record.
  const std::vector<basebrowse::TPeriodRecord>& found = Periods[pgCurrent].Found.Records;
  // Row 0 is the title, and a grid may show a body row with no record behind it; both are refused.
  // Row 3 takes found[2].
  if (row < 1 || size_t(row) > found.size()) return;
  const int record = found[size_t(row - 1)].Index;
  // The tables were closed after the fill and have to be reopened. The file can have changed in
  // the meantime, which is why the index found then is checked against the count, and the position
  // after GoToRec is compared with it.
  OpenTables();
  bool read = false;
  if (VQCurrent.GetActive() && record < VQCurrent.GetRecordsCount()) {
    VQCurrent.GoToRec(record);
    if (VQCurrent.GetCurrentIndex() == record && VQCurrent.FieldsPtr.size() >= 2 && VQCurrent.FieldsPtr[1]) {
      // Copied while the table is open, since the field pointer belongs to it; the sheet is
      // written from the copy after the close.
      std::memcpy(CurrentBlock.data(), VQCurrent.FieldsPtr[1], kCurrentBlockSize);
      read = true;
    }
  }
  CloseTables();
  // After a failed read the pane keeps the sheet it had.
  if (read) WriteSheet(LangTextLanguage());
}

void TFViewBaza0B01::WriteSheet(int language) {
  switch (language) {
    case 0: ViewMemoEN(); break;
    case 1: ViewMemoRU(); break;
    case 2: ViewMemoUA(); break;
    default: break;  // no sheet in another language
  }
}

namespace {

// Writes the sheet: emphasis adds bold and two points, a shrink step takes
// the two points back; bold stays once set.
void WriteSheetInto(QTextEdit* edit, const basebrowse::TSheet& sheet) {
  edit->clear();
  QTextCursor cursor(edit->document());
  QTextCharFormat format;
  format.setFont(edit->font());
  // pointSizeF() is -1 for a font sized in pixels; 9 points then stand in. From 9, an emphasis
  // step gives 11 and bold, and a shrink step gives 9 again, still bold.
  double points = edit->font().pointSizeF() > 0 ? edit->font().pointSizeF() : 9.0;
  format.setFontPointSize(points);
  bool first = true;
  for (const basebrowse::TSheetStep& step : sheet) {
    switch (step.Kind) {
      case basebrowse::TSheetStep::Emphasis:
        points += 2;
        format.setFontWeight(QFont::Bold);
        format.setFontPointSize(points);
        break;
      case basebrowse::TSheetStep::Shrink:
        // The floor of 1 keeps the size positive however many shrink steps come, as Qt needs.
        points = std::max(1.0, points - 2);
        format.setFontPointSize(points);
        break;
      case basebrowse::TSheetStep::Line:
        // A cleared document already has one empty block, which takes the first line; a block
        // inserted before it would leave a blank line at the top.
        if (!first) cursor.insertBlock();
        first = false;
        cursor.insertText(QString::fromStdString(step.Text), format);
        break;
    }
  }
}

basebrowse::TSheetModule SheetModule(const TR80M_DataModule* m, int language) {
  basebrowse::TSheetModule s;
  if (!m) return s;
  s.ModuleNumber = m->ModuleNumber;
  s.SerialDevice = m->SerialDevice;
  s.IDDevice = m->IDDevice;
  s.Version = m->Version;
  s.Language = language;
  return s;
}

}  // namespace

// Works from the copy in CurrentBlock, so it needs no open table; before a record is read the
// block is zeros.
void TFViewBaza0B01::ViewMemoEN() {
  WriteSheetInto(adv_AllDataText, basebrowse::CurrentDataSheetEN(CurrentBlock.data(), CurrentBlock.size(),
                                                                 SheetModule(Module, Language)));
}

void TFViewBaza0B01::ViewMemoRU() {
  WriteSheetInto(adv_AllDataText, basebrowse::CurrentDataSheetRU(CurrentBlock.data(), CurrentBlock.size(),
                                                                 SheetModule(Module, Language)));
}

void TFViewBaza0B01::ViewMemoUA() {
  WriteSheetInto(adv_AllDataText, basebrowse::CurrentDataSheetUA(CurrentBlock.data(), CurrentBlock.size(),
                                                                 SheetModule(Module, Language)));
}

std::string TFViewBaza0B01::MemoCommentEditLog(uint8_t code) const { return basebrowse::ConfigCodeText(code, Language); }

std::string TFViewBaza0B01::MemoDataEditLog(uint8_t code, uint32_t value) const {
  return basebrowse::ConfigValueText(code, value, Language);
}

// Prints the pane's document as it stands, without reading the table again. The serial number goes
// along as text, or 0 with no module, and the dpi is that of the pane showing the document.
void TFViewBaza0B01::SpeedButton1Click() {
  platform::PrintTextDocument(*adv_AllDataText->document(), std::to_string(Module ? Module->SerialDevice : 0),
                              adv_AllDataText->logicalDpiY());
}
