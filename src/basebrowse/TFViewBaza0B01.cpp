/*
 * Builds the archive viewer's window and runs the sequence that fills it. The constructor creates
 * and connects the controls but reads nothing; showing the window opens the module's tables, takes
 * the current-data block and the contract hour, sets the default period, searches the records and
 * fills the pages. Reads stand between OpenTables and CloseTables, and closing drops the record
 * times and the failure marks. The periods, the found records, the contract hour and the block
 * copy outlive the closing, and later commands work from them.
 */
#include "basebrowse/TFViewBaza0B01.h"

#include <QCloseEvent>
#include <QDateEdit>
#include <QFont>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "basebrowse/AlarmCodes.h"
#include "basebrowse/ArchiveValueTexts.h"
#include "basebrowse/EditJournalCodes.h"
#include "components/FormStatus.h"
#include "components/CommandIcons.h"
#include "components/StringGrid.h"
#include "devfeed/ArchiveTableStore0B01.h"
#include "platform/FormatSettings.h"
#include "platform/MessageService.h"
#include "platform/SafeCall.h"
#include "platform/WallClock.h"
#include "registry/LangText.h"
#include "registry/ModuleCaption.h"
#include "registry/R80M_DataModule.h"
#include "registry/TableFaultTexts.h"

using ArchiveTables0B01::TTable0B01;

namespace {

// Indexed by TPage, so the order must follow that enum: OpenTables pairs element p with
// Table(TPage(p)). A swapped pair would open a table under the wrong page, and the record size
// check would catch it only where the sizes differ.
constexpr TTable0B01 kPageTables[TFViewBaza0B01::kPageCount] = {
    TTable0B01::Current, TTable0B01::Hour,  TTable0B01::Day, TTable0B01::Month,
    TTable0B01::DayErr,  TTable0B01::Error, TTable0B01::Edit};

// In a Qt input mask 9 is a required digit and the part after the semicolon names the blank, so Qt
// holds back returnPressed, the signal that leads to MaskKeyUp, until all eight digits are typed.
QLineEdit* Mask(QWidget* parent) {
  auto* e = new QLineEdit(parent);
  // Day, month, two-digit year and hour, each two digits, with the date
  // separator between them.
  e->setInputMask("99.99.99.99;_");
  e->setFixedWidth(90);
  return e;
}

QToolButton* Speed(QWidget* parent, const char* text) {
  auto* b = new QToolButton(parent);
  b->setText(QString::fromUtf8(text));
  return b;
}

// A button that shows its command's picture (its hint is set with the texts).
QToolButton* Speed(QWidget* parent, const QIcon& icon) {
  auto* b = new QToolButton(parent);
  b->setIcon(icon);
  b->setIconSize(QSize(20, 20));
  return b;
}

TStringGrid* Grid(QWidget* parent, int cols, int fixedRows) {
  auto* g = new TStringGrid(parent);
  g->SetColCount(cols);
  g->SetRowCount(fixedRows + 1);
  g->SetFixedRows(fixedRows);
  return g;
}

// A page: its grid above, its panel of masks and buttons below.
QWidget* PagePanel(QWidget* page, TStringGrid* grid) {
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(grid, 1);
  auto* panel = new QWidget(page);
  auto* row = new QHBoxLayout(panel);
  row->setContentsMargins(4, 2, 4, 2);
  layout->addWidget(panel);
  return panel;
}

// The cast is unchecked and holds only for a panel made by PagePanel, whose layout is a
// QHBoxLayout. Call it once per panel: the closing stretch pushes the widgets to the left, and
// widgets added later would land to the right of it.
void AddToPanel(QWidget* panel, std::initializer_list<QWidget*> widgets) {
  auto* row = static_cast<QHBoxLayout*>(panel->layout());
  for (QWidget* w : widgets) row->addWidget(w);
  row->addStretch(1);
}

// The year is stored as an offset from 2000 in one byte: 2024 becomes 24 and 2000 becomes 0. The
// braces zero the fields not set here, so nothing uninitialised reaches DateTimeToSec.
SDeviceDateTime DeviceDate(const QDate& d, int hour) {
  SDeviceDateTime dt{};
  dt.Day = uint8_t(d.day());
  dt.Month = uint8_t(d.month());
  dt.Year = uint8_t(d.year() - 2000);
  dt.Hour = uint8_t(hour);
  return dt;
}

}  // namespace

// BuildControls must run first: the control pointers have no initial value, and ConnectCommands
// hands them to connect.
TFViewBaza0B01::TFViewBaza0B01(QWidget* parent) : QWidget(parent) {
  BuildControls();
  ConnectCommands();
  FormStatus1 = new TFormStatus(this);
}

TFViewBaza0B01::~TFViewBaza0B01() { CloseTables(); }

void TFViewBaza0B01::BuildControls() {
  setObjectName("FViewBaza0B01");
  resize(783, 549);
  QFont font = this->font();
  font.setFamily("MS Sans Serif");
  setFont(font);
  auto* main = new QVBoxLayout(this);
  main->setContentsMargins(0, 0, 0, 0);

  ToolBar2 = new QWidget(this);
  auto* tools = new QHBoxLayout(ToolBar2);
  tools->setContentsMargins(4, 2, 4, 2);
  DateTimePicker2 = new QDateEdit(ToolBar2);
  DateTimePicker3 = new QDateEdit(ToolBar2);
  for (QDateEdit* p : {DateTimePicker2, DateTimePicker3}) p->setCalendarPopup(true);
  SpeedButton12 = Speed(ToolBar2, "✓");
  SpeedButton15 = Speed(ToolBar2, components::ChartIcon());
  for (QWidget* w : std::initializer_list<QWidget*>{DateTimePicker2, DateTimePicker3, SpeedButton12, SpeedButton15})
    tools->addWidget(w);
  tools->addStretch(1);
  main->addWidget(ToolBar2);

  PageControl1 = new QTabWidget(this);
  PageControl1->setTabPosition(QTabWidget::South);
  for (int i = 0; i < kPageCount; ++i) {
    // Tabs are added in TPage order, so a tab's index is its TPage value; SpeedButton15Click turns
    // currentIndex() straight into a page. The captions start empty.
    TabSheets[size_t(i)] = new QWidget(PageControl1);
    PageControl1->addTab(TabSheets[size_t(i)], QString());
  }
  main->addWidget(PageControl1, 1);

  // Current page: the list of readings beside the report of one of them.
  {
    QWidget* page = TabSheets[pgCurrent];
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    Splitter1 = new QSplitter(page);
    // Row 0 is the fixed title, so the first reading stands in row 1, the numbering
    // GridCurrentClick expects.
    GridCurrent = Grid(Splitter1, 1, 1);
    GridCurrent->setColumnWidth(0, 113);
    GridCurrent->setSelectionBehavior(QAbstractItemView::SelectRows);
    adv_AllDataText = new QTextEdit(Splitter1);
    adv_AllDataText->setReadOnly(true);
    adv_AllDataText->setLineWrapMode(QTextEdit::NoWrap);
    QFont mono("Lucida Console");
    mono.setStyleHint(QFont::Monospace);
    adv_AllDataText->setFont(mono);
    Splitter1->addWidget(GridCurrent);
    Splitter1->addWidget(adv_AllDataText);
    Splitter1->setSizes({113, 640});
    layout->addWidget(Splitter1, 1);
    Panel2 = new QWidget(page);
    auto* row = new QHBoxLayout(Panel2);
    row->setContentsMargins(4, 2, 4, 2);
    SpeedButton1 = Speed(Panel2, components::PrintIcon());
    row->addWidget(SpeedButton1);
    row->addStretch(1);
    layout->addWidget(Panel2);
  }

  GridHour = Grid(TabSheets[pgHour], 10, 2);
  Panel3 = PagePanel(TabSheets[pgHour], GridHour);
  MEHBegin = Mask(Panel3);
  MEHLast = Mask(Panel3);
  SpeedButton2 = Speed(Panel3, components::PrintIcon());
  SpeedButton10 = Speed(Panel3, components::ChartIcon());
  Button2 = new QPushButton(components::ExportIcon(), "EXPORT", Panel3);
  AddToPanel(Panel3, {MEHBegin, MEHLast, SpeedButton2, SpeedButton10, Button2});

  GridDay = Grid(TabSheets[pgDay], 14, 2);
  Panel4 = PagePanel(TabSheets[pgDay], GridDay);
  MEDBegin = Mask(Panel4);
  MEDLast = Mask(Panel4);
  SpeedButton3 = Speed(Panel4, components::PrintIcon());
  SpeedButton8 = Speed(Panel4, components::PrintMoreIcon());
  SpeedButton11 = Speed(Panel4, components::ChartIcon());
  Button3 = new QPushButton(components::ExportIcon(), "EXPORT", Panel4);
  AddToPanel(Panel4, {MEDBegin, MEDLast, SpeedButton3, SpeedButton8, SpeedButton11, Button3});

  GridMonth = Grid(TabSheets[pgMonth], 14, 2);
  Panel5 = PagePanel(TabSheets[pgMonth], GridMonth);
  MEMonthBegin = Mask(Panel5);
  MEMonthLast = Mask(Panel5);
  SpeedButton4 = Speed(Panel5, components::PrintIcon());
  SpeedButton9 = Speed(Panel5, components::PrintMoreIcon());
  SpeedButton13 = Speed(Panel5, components::ChartIcon());
  Button4 = new QPushButton(components::ExportIcon(), "EXPORT", Panel5);
  AddToPanel(Panel5, {MEMonthBegin, MEMonthLast, SpeedButton4, SpeedButton9, SpeedButton13, Button4});

  GridUser = Grid(TabSheets[pgUser], 10, 2);
  Panel6 = PagePanel(TabSheets[pgUser], GridUser);
  // These masks are built although their panel is hidden below: FormShow and the picker handlers
  // write to them together with the other pages' masks.
  MEUserBegin = Mask(Panel6);
  MEUserLast = Mask(Panel6);
  SpeedButton5 = Speed(Panel6, components::PrintIcon());
  SpeedButton14 = Speed(Panel6, components::ChartIcon());
  Button5 = new QPushButton(components::ExportIcon(), "EXPORT", Panel6);
  AddToPanel(Panel6, {MEUserBegin, MEUserLast, SpeedButton5, SpeedButton14, Button5});
  Panel6->setVisible(false);  // the user page's period comes from the toolbar only

  GridError = Grid(TabSheets[pgError], 5, 1);
  Panel7 = PagePanel(TabSheets[pgError], GridError);
  MEErrBegin = Mask(Panel7);
  MEErrLast = Mask(Panel7);
  SpeedButton6 = Speed(Panel7, components::PrintIcon());
  Button6 = new QPushButton(components::ExportIcon(), "EXPORT", Panel7);
  AddToPanel(Panel7, {MEErrBegin, MEErrLast, SpeedButton6, Button6});
  {
    const int widths[] = {100, 384, 100, 100, 60};
    for (int c = 0; c < 5; ++c) GridError->setColumnWidth(c, widths[c]);
  }

  GridEdit = Grid(TabSheets[pgEdit], 4, 1);
  Panel8 = PagePanel(TabSheets[pgEdit], GridEdit);
  MEEditBegin = Mask(Panel8);
  MEEditLast = Mask(Panel8);
  SpeedButton7 = Speed(Panel8, components::PrintIcon());
  Button7 = new QPushButton(components::ExportIcon(), "EXPORT", Panel8);
  AddToPanel(Panel8, {MEEditBegin, MEEditLast, SpeedButton7, Button7});
  {
    const int widths[] = {100, 280, 100, 100};
    for (int c = 0; c < 4; ++c) GridEdit->setColumnWidth(c, widths[c]);
  }

  Panel1 = new QWidget(this);
  auto* bottom = new QHBoxLayout(Panel1);
  bottom->setContentsMargins(4, 2, 4, 2);
  bottom->addStretch(1);
  Button1 = new QPushButton(Panel1);
  bottom->addWidget(Button1);
  main->addWidget(Panel1);
  connect(Button1, &QPushButton::clicked, this,
          [this] { platform::SafeCall("Button1Click", [this] { Button1Click(); }); });

  PageControl1->setCurrentIndex(pgError);
}

TVQCustomTable& TFViewBaza0B01::Table(TPage page) {
  switch (page) {
    case pgCurrent: return VQCurrent;
    case pgHour: return VQHour;
    case pgDay: return VQDay;
    case pgMonth: return VQMonth;
    case pgUser: return VQUser;
    case pgError: return VQError;
    case pgEdit:
    case kPageCount: break;
  }
  return VQEdit;
}

void TFViewBaza0B01::OpenTables() {
  // A key that cannot be known never turns the tables into figures (the
  // show names the module's file).
  if (!Module || !Module->KeyKnown()) return;
  for (int p = 0; p < kPageCount; ++p) {
    const TPage page = TPage(p);
    TVQCustomTable& table = Table(page);
    // Repeating the call is quiet: open tables and marked failures are skipped, so a damaged file
    // is reported once between two calls of CloseTables.
    if (table.GetActive() || failed_[size_t(p)]) continue;
    const TTable0B01 name = kPageTables[p];
    // Missing files are no failure: the page stays closed without a message and without a mark, so
    // the next OpenTables looks for them again.
    if (!ArchiveTables0B01::TableFilesPresent(Module->ModuleFolder, ArchiveTables0B01::TableName(name)))
      continue;
    // The key, the read-only mode, the language and the path are all set before SetActive(true),
    // because that call does the opening.
    ArchiveTables0B01::PrepareTable(table, Module->SerialDevice);
    table.ReadOnly = true;  // the viewer never writes; a shared lock lets other readers in
    table.Language = LangTextLanguage();  // a table that does not open says why in the window's language
    table.SetPath(Module->ModuleFolder);
    table.SetTableName(ArchiveTables0B01::TableName(name));
    table.SetActive(true);
    if (!table.GetActive()) {
      failed_[size_t(p)] = true;  // the component named the file
      continue;
    }
    // A file can open and still not be the set's table, so its record size must equal the
    // layout's. An empty FieldsPtr is refused too, since readers such as FormShow reach a record's
    // values through it.
    if (size_t(table.GetRecordSize()) != ArchiveTables0B01::RecordSize(name) ||
        table.FieldsPtr.empty()) {
      // Rows of another layout would be read at the wrong offsets.
      table.SetActive(false);
      failed_[size_t(p)] = true;
      const int language = LangTextLanguage();
      platform::MessageBox(
          TVQCustomTable::DamagedText(
              TVQCustomTable::DescriptionPath(Module->ModuleFolder, ArchiveTables0B01::TableName(name)), language),
          library::TextIn(library::kTextRegistryFaultCaption, language));
    }
  }
}

// Runs after each fill, on window close and in the destructor, so it also meets tables that were
// never opened. Periods keep their bounds and Found, which lets GridCurrentClick map a row to its
// record later.
void TFViewBaza0B01::CloseTables() {
  for (int p = 0; p < kPageCount; ++p) Table(TPage(p)).SetActive(false);
  // The times were read from the open tables; the next search reads them anew.
  for (PagePeriod& p : Periods) p.Times = basebrowse::TRecordTimes();
  failed_.fill(false);
}

// Any positive module number gives entry 1: numbers 1 and 5 both return 1, while 0, a negative
// number or no module return 0.
int TFViewBaza0B01::ModuleIndex() const {
  if (!Module || Module->ModuleNumber <= 0) return 0;
  return 1;
}

// The module's own entry of the block's per-module settings.
int TFViewBaza0B01::EntryIndex(uint8_t) const { return ModuleIndex(); }

// Each show event runs the full sequence, so showing a hidden window again puts the masks and
// periods back to the defaults and rereads the tables.
void TFViewBaza0B01::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  platform::SafeCall("FormShow", [this] { FormShow(); });
}

void TFViewBaza0B01::closeEvent(QCloseEvent* event) {
  platform::SafeCall("FormClose", [this] { FormClose(); });
  QWidget::closeEvent(event);
}

void TFViewBaza0B01::FormClose() { CloseTables(); }

void TFViewBaza0B01::Button1Click() { close(); }

std::string TFViewBaza0B01::PeriodText(const SDeviceDateTime& date) const {
  std::string text = DateTimeQZ1.DateToText(date);
  text += platform::FormatSettings().DateSeparator;
  if (ContractHour < 10) text += '0';
  text += std::to_string(ContractHour);
  return text;
}

void TFViewBaza0B01::FormShow() {
  if (!Module) return;
  // 1. Fit the window to the screen.
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    QRect g = geometry();
    if (area.width() < g.width()) g.setWidth(area.width());
    else g.moveLeft((area.width() - g.width()) / 2);
    if (area.height() < g.height()) g.setHeight(area.height());
    else g.moveTop((area.height() - g.height()) / 2);
    setGeometry(g);
  }
  // 2. Caption: a module whose serial number is unknown is named by its folder.
  setWindowTitle(QString::fromStdString(
      Module->KeyKnown()
          ? registry::ModuleCaption(Module->SerialDevice, Module->ModuleType, registry::TModuleKindStyle::Letter)
          : Module->ModuleFolder));
  // 3. Date and time formats of the library.
  platform::FormatSettings().ShortDateFormat = "dd.MM.yy";
  platform::FormatSettings().ShortTimeFormat = "hh.MM.ss";
  // 4, 5. The newest current-data block and the contract hour.
  OpenTables();
  // Cleared before the read, so that nothing of an earlier show remains: without a usable Current
  // record the block stays zero and the contract hour is 0.
  CurrentBlock.fill(0);
  ContractHour = 0;
  if (VQCurrent.GetActive() && VQCurrent.GetRecordsCount() > 0) {
    VQCurrent.GoToRec(VQCurrent.GetRecordsCount() - 1);
    if (VQCurrent.FieldsPtr.size() >= 2 && VQCurrent.FieldsPtr[1]) {
      // Field 1 holds the block. It is copied, since the tables are closed before FormShow ends,
      // and byte 287 of it gives the contract hour as a plain number.
      std::memcpy(CurrentBlock.data(), VQCurrent.FieldsPtr[1], kCurrentBlockSize);
      ContractHour = CurrentBlock[287];
    }
  }
  // 6. The pickers: the month before the first of this month, at the contract hour.
  const QDate today = platform::Today();
  const QDate firstOfMonth(today.year(), today.month(), 1);
  DateTimePicker2->setDisplayFormat("dd.MM.yy");
  DateTimePicker3->setDisplayFormat("dd.MM.yy");
  // Setting a picker to a new date fires dateChanged, which writes the masks through PeriodText;
  // so ContractHour must be known by now, and the default period's texts must be set after this.
  DateTimePicker3->setDate(firstOfMonth);
  DateTimePicker2->setDate(firstOfMonth.addDays(-today.daysInMonth()));
  // 7, 8.
  SetTexts();
  OpenTables();
  // 9, 10. The default period.
  QDate begin, end;
  // Taking 15 May 2024 as today: 0 spans 2000 to 2099, 1 gives 1 April to 1 May, 2 gives 1 May to
  // 1 June.
  switch (Module->ShowDataArhive) {
    case 0:
      begin = QDate(2000, 1, 1);
      end = QDate(2099, 1, 1);
      break;
    case 1:
      end = firstOfMonth;
      begin = firstOfMonth.addMonths(-1);
      break;
    case 2:
      begin = firstOfMonth;
      end = firstOfMonth.addMonths(1);
      break;
    default:  // both ends on the working date: an empty period
      begin = end = today;
      break;
  }
  const SDeviceDateTime endDate = DeviceDate(end, 0), beginDate = DeviceDate(begin, 0);
  // Counted from 2000, 1 January 2099 is 36160 days or 3124224000 seconds, which fits uint32_t but
  // not a signed 32-bit number.
  uint32_t endSeconds = 0, beginSeconds = 0;
  DateTimeQZ1.DateTimeToSec(&endDate, &endSeconds);
  DateTimeQZ1.DateTimeToSec(&beginDate, &beginSeconds);
  for (PagePeriod& p : Periods) {
    p.BeginSeconds = beginSeconds;
    p.EndSeconds = endSeconds;
  }
  const QString last = QString::fromStdString(PeriodText(endDate));
  const QString first = QString::fromStdString(PeriodText(beginDate));
  for (QLineEdit* e : {MEHLast, MEDLast, MEMonthLast, MEUserLast, MEErrLast, MEEditLast}) e->setText(last);
  for (QLineEdit* e : {MEHBegin, MEDBegin, MEMonthBegin, MEUserBegin, MEErrBegin, MEEditBegin})
    e->setText(first);
  // 11.
  SetTexts();
  // The search needs the open tables and the periods set above, and the fills need what it found,
  // so the order of these three calls is fixed.
  FindPeriodRecords();
  FillAllPages();
  CloseTables();
  // Said once the window stands, in its language; its pages stay empty.
  if (!Module->KeyKnown()) {
    const int language = LangTextLanguage();
    platform::MessageBox(Module->KeyFaultText(language), library::TextIn(library::kTextRegistryFaultCaption, language),
                         platform::mbOK, platform::miWarning);
  }
}
