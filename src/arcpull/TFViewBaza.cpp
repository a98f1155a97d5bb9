/*
 * Builds the viewer window once and refills it at each showing that the program itself causes. The
 * showing registers a sink for device sheet lines, marks the tables open, then reloads captions,
 * registry and data from BasePath. Decoding a Current row feeds two places at once: the returned
 * values go into the parameter grid, and the sheet lines arrive through the sink. The fill
 * therefore has to come after the sink is set. The reading shown also supplies the contract hour,
 * which must be known before the archive tabs get their default periods. Closing or hiding the
 * window releases the tables.
 */
#include "arcpull/TFViewBaza.h"

#include <cerrno>

#include <QButtonGroup>
#include <QCloseEvent>
#include <QDateEdit>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextCursor>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cstring>

#include "arcpull/ReadFaultTexts0701.h"
#include "arcpull/UnpackK470701.h"
#include "components/CommandIcons.h"
#include "components/DateTimeQZ.h"
#include "components/GridColumns.h"
#include "components/VQStringGrid.h"
#include "components/WindowPlacement.h"
#include "platform/FormatSettings.h"
#include "platform/Paths.h"
#include "platform/IniFile.h"
#include "platform/QtTranslations.h"
#include "registry/Langvige.h"

using ArchiveTables0701::TTable0701;

namespace {

// Value lines of the parameter grid; it gets one more row, 48 in all, for its header.
constexpr int kCurrentLines = 47;
// Zero-based places in the values decoded from a Current row. The grid shows value i in row i + 1,
// so 20 stands in row 21 and 41 in row 42.
constexpr int kPmaxValue = 20;
constexpr int kContractHourValue = 41;
// The list of readings: its column's and its own design widths, and what
// the list needs beside its column (frame and scroll bar).
constexpr int kReadingListWidth = 106;
constexpr int kReadingListMaxWidth = 113;
// Added to the fitted column to get the list's greatest width: a column of 106 gives 106 + 24 =
// 130, which then wins over the design's 113.
constexpr int kReadingListChrome = 24;
constexpr int kCurrentColumnWidth = 200;  // the current-values grid's design width of each column
constexpr int kDesignWidth = 767;
constexpr int kDesignHeight = 516;

}  // namespace

TFViewBaza::TFViewBaza(QWidget* parent) : QWidget(parent) {
  setObjectName("FViewBaza");
  setWindowTitle("K47");
  resize(kDesignWidth, kDesignHeight);
  Unpacker = std::make_unique<TUnpackK470701>();
  auto* layout = new QVBoxLayout(this);

  auto* bar = new QWidget(this);
  bar->setObjectName("Panel8");
  BuildCommandBar(bar);
  layout->addWidget(bar);

  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName("PageControl1");
  // Bold tab captions; the grids and texts on the tabs keep the plain font.
  QFont tabFont = PageControl1->tabBar()->font();
  tabFont.setBold(true);
  PageControl1->tabBar()->setFont(tabFont);
  layout->addWidget(PageControl1, 1);
  BuildCurrentTab();
  for (TViewArchive0701 a : {TViewArchive0701::Day, TViewArchive0701::Houre, TViewArchive0701::Event,
                             TViewArchive0701::Edit, TViewArchive0701::User})
    BuildArchiveTab(a);
  BuildTabCommands();
  // The first showing opens on the Houre tab.
  PageControl1->setCurrentIndex(2);
  // Connected after the tabs are added and the first one is chosen, since both make the tab widget
  // emit this signal while the window is still being built.
  connect(PageControl1, &QTabWidget::currentChanged, this, [this] { PageControl1Change(); });

  ViewStatus = new QLabel(this);
  ViewStatus->setObjectName("ViewStatus");
  layout->addWidget(ViewStatus);
  // Needs the period bar, the command panel and the tab panels to exist, so it comes after all the
  // Build calls.
  SetPanelMode(0);
}

TFViewBaza::~TFViewBaza() {
  // The sink's function holds this window's pointer, so a window destroyed while its tables are
  // still open has to take it back first.
  if (tablesOpen_) SetDeviceSheetSink({});
}

void TFViewBaza::BuildCommandBar(QWidget* bar) {
  auto* row = new QHBoxLayout(bar);
  // A button group is exclusive by default, so checking one mode button releases the other two.
  // The loop index serves as button id and as the mode given to SetPanelMode.
  auto* modes = new QButtonGroup(bar);
  const char* modeNames[] = {"SpeedButton15", "SpeedButton16", "SpeedButton17"};
  for (int i = 0; i < 3; ++i) {
    PanelModeButtons[i] = new QToolButton(bar);
    PanelModeButtons[i]->setObjectName(modeNames[i]);
    PanelModeButtons[i]->setCheckable(true);
    PanelModeButtons[i]->setFixedSize(40, 43);
    PanelModeButtons[i]->setIconSize(QSize(28, 28));
    modes->addButton(PanelModeButtons[i], i);
    row->addWidget(PanelModeButtons[i]);
    connect(PanelModeButtons[i], &QToolButton::clicked, this, [this, i] { SetPanelMode(i); });
  }
  // setChecked does not emit clicked, so SetPanelMode is not entered here, where Panel9 and
  // Panel10 are still null.
  PanelModeButtons[0]->setChecked(true);
  PanelModeButtons[0]->setIcon(components::PeriodBarIcon());
  PanelModeButtons[1]->setIcon(components::CommandPanelIcon());
  PanelModeButtons[2]->setIcon(components::TabButtonsIcon());

  Panel9 = new QWidget(bar);
  Panel9->setObjectName("Panel9");
  auto* period = new QHBoxLayout(Panel9);
  DateLeft = new QToolButton(Panel9);
  DateLeft->setObjectName("DateLeft");
  DateLeft->setArrowType(Qt::LeftArrow);
  DateLeft->setToolTip("Смещение дат календаря  Назад на выбранное кол. дней");
  auto* label1 = new QLabel("Начало", Panel9);
  auto* label2 = new QLabel("Окончание", Panel9);
  for (QLabel* l : {label1, label2}) l->setStyleSheet("color: navy; font-weight: bold;");
  DateTimePicker8 = new QDateEdit(Panel9);
  DateTimePicker8->setObjectName("DateTimePicker8");
  DateTimePicker9 = new QDateEdit(Panel9);
  DateTimePicker9->setObjectName("DateTimePicker9");
  // The members are declared as the base type QDateTimeEdit, but both objects were created just
  // above as QDateEdit, which is what makes these downcasts valid. Creating another type there
  // would break them.
  for (QDateEdit* p : {static_cast<QDateEdit*>(DateTimePicker8), static_cast<QDateEdit*>(DateTimePicker9)}) {
    p->setCalendarPopup(true);
    p->setDisplayFormat("dd.MM.yyyy");
  }
  BitBtn1 = new QPushButton("Принять новый период", Panel9);
  BitBtn1->setObjectName("BitBtn1");
  DateRight = new QToolButton(Panel9);
  DateRight->setObjectName("DateRight");
  DateRight->setArrowType(Qt::RightArrow);
  DateRight->setToolTip("Смещение дат календаря  Вперед на выбранное кол. дней");
  period->addWidget(DateLeft);
  period->addWidget(label1);
  period->addWidget(DateTimePicker8);
  period->addWidget(label2);
  period->addWidget(DateTimePicker9);
  period->addWidget(BitBtn1);
  period->addWidget(DateRight);
  row->addWidget(Panel9);
  connect(DateTimePicker8, &QDateEdit::dateChanged, this, [this] { DateTimePicker8Change(); });
  connect(DateTimePicker9, &QDateEdit::dateChanged, this, [this] { DateTimePicker9Change(); });
  connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
  connect(DateLeft, &QToolButton::clicked, this, [this] { DateLeftClick(); });
  connect(DateRight, &QToolButton::clicked, this, [this] { DateRightClick(); });

  Panel10 = new QWidget(bar);
  Panel10->setObjectName("Panel10");
  auto* commands = new QHBoxLayout(Panel10);
  BitBtn2 = new QPushButton("Печать", Panel10);
  BitBtn3 = new QPushButton("Печать доп. инф.", Panel10);
  BitBtn4 = new QPushButton("Экспорт", Panel10);
  BitBtn5 = new QPushButton("График", Panel10);
  BitBtn2->setIcon(components::PrintIcon());
  BitBtn3->setIcon(components::PrintMoreIcon());
  BitBtn4->setIcon(components::ExportIcon());
  BitBtn5->setIcon(components::ChartIcon());
  const char* names[] = {"BitBtn2", "BitBtn3", "BitBtn4", "BitBtn5"};
  int i = 0;
  for (QPushButton* b : {BitBtn2, BitBtn3, BitBtn4, BitBtn5}) {
    b->setObjectName(names[i++]);
    commands->addWidget(b);
  }
  row->addWidget(Panel10);
  row->addStretch(1);
}

// Lays out the readings on the left and the chosen reading on the right, as sheet text and as a
// grid. Nothing is loaded here: the header texts, titles and values come with FillAll.
void TFViewBaza::BuildCurrentTab() {
  auto* tab = new QWidget(PageControl1);
  tab->setObjectName("TabSheet1");
  auto* layout = new QVBoxLayout(tab);
  auto* split = new QSplitter(tab);
  StringGrid1 = new TVQStringGrid(split);
  StringGrid1->setObjectName("StringGrid1");
  StringGrid1->SetColCount(1);
  StringGrid1->SetRowCount(2);
  StringGrid1->SetFixedRows(1);
  StringGrid1->setColumnWidth(0, kReadingListWidth);
  StringGrid1->setMaximumWidth(kReadingListMaxWidth);
  connect(StringGrid1, &QTableWidget::itemSelectionChanged, this, [this] { StringGrid1Click(); });
  // The sheet text lies in front of the parameter grid; both stay reachable.
  auto* sheets = new QTabWidget(split);
  adv_AllDataText = new QPlainTextEdit(sheets);
  adv_AllDataText->setObjectName("adv_AllDataText");
  adv_AllDataText->setReadOnly(true);
  adv_AllDataText->setLineWrapMode(QPlainTextEdit::NoWrap);
  // The sheet's columns line up only in a fixed-pitch font.
  QFont sheetFont("Lucida Console");
  sheetFont.setStyleHint(QFont::Monospace);
  adv_AllDataText->setFont(sheetFont);
  StringGrid2 = new TVQStringGrid(sheets);
  StringGrid2->setObjectName("StringGrid2");
  StringGrid2->SetColCount(2);
  StringGrid2->SetRowCount(kCurrentLines + 1);
  StringGrid2->SetFixedRows(1);
  StringGrid2->setColumnWidth(0, kCurrentColumnWidth);
  StringGrid2->setColumnWidth(1, kCurrentColumnWidth);
  sheets->addTab(adv_AllDataText, "1");
  sheets->addTab(StringGrid2, "2");
  layout->addWidget(split, 1);
  // The Current tab is the first tab, but its panel takes the last slot, so a tab's index must not
  // be used as an index into TabPanels.
  TabPanels[5] = new QWidget(tab);
  TabPanels[5]->setObjectName("Panel6");
  layout->addWidget(TabPanels[5]);
  // Added without a caption; FormShow writes the captions at each showing, in the language then in
  // use.
  PageControl1->addTab(tab, QString());
}

// Gives an empty string when there is no catalogue or the catalogue has no such entry, so callers
// can build captions without checking first.
std::string TFViewBaza::Text(int index) const {
  if (!Langvige) return {};
  try {
    return Langvige->GetMes(static_cast<int16_t>(index));
  } catch (const EListError&) {
    return {};
  }
}

void TFViewBaza::Status(const std::string& text) {
  ViewStatus->setText(QString::fromStdString(text));
}

void TFViewBaza::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // A spontaneous event comes from the window system, such as a restore after minimising. The
  // tables were kept open then, so a refill would only lose the operator's chosen reading and
  // periods.
  if (event->spontaneous()) return;
  // The design gives the window no place on screen: the first showing
  // centres it, at least at the design size; later showings keep where the
  // operator left it.
  if (!placed_) {
    placed_ = true;
    components::PlaceCentred(*this, QSize(kDesignWidth, kDesignHeight));
  }
  // Set before any table is opened, so TablesOpen() already answers true while the fill is
  // running.
  tablesOpen_ = true;
  // The device sheet of each decoded Current row replaces the page's lines.
  SetDeviceSheetSink([this](const std::vector<std::string>& lines) {
    // Each decoding sends a whole sheet, so the old one is cleared first; otherwise the sheets of
    // successive readings would pile up.
    adv_AllDataText->clear();
    for (const std::string& line : lines) adv_AllDataText->appendPlainText(QString::fromStdString(line));
    // The sheet is read from its head.
    adv_AllDataText->moveCursor(QTextCursor::Start);
    adv_AllDataText->horizontalScrollBar()->setValue(0);
  });
  FormShow();
}

void TFViewBaza::closeEvent(QCloseEvent* event) {
  CloseTables();
  SetDeviceSheetSink({});
  QWidget::closeEvent(event);
}

void TFViewBaza::hideEvent(QHideEvent* event) {
  // Minimising hides the window spontaneously and keeps the tables open. A hide asked for by the
  // program releases them, also when it does not come through closeEvent.
  if (!event->spontaneous()) CloseTables();
  QWidget::hideEvent(event);
}

void TFViewBaza::CloseTables() {
  ArchiveTables0701::CloseTables(tables_);
  tablesOpen_ = false;
}

void TFViewBaza::FormShow() {
  Status("");
  // Catalogue texts 33 to 38 are the captions of tabs 0 to 5, in tab order.
  for (int i = 0; i < 6; ++i) PageControl1->setTabText(i, QString::fromStdString(Text(33 + i)));
  if (Langvige) {
    Unpacker->FLangvige->SetLanguage(Langvige->GetLanguage());
    platform::UseQtLanguage(Langvige->GetLanguage());
  }
  // Opened anew at each showing, because BasePath may name another device's folder by then.
  ReestrIni = std::make_unique<platform::TIniFile>(platform::JoinPath(BasePath, "K47Reestr.ini"));
  setWindowTitle(QString::fromStdString(Text(32) + " №" +
                                        ReestrIni->ReadString("DeviceInfo", "SerialDevice", Text(7))));
  // The assignment above destroyed the previous registry object, so the unpacker must get the new
  // pointer before anything is decoded. The window keeps the ownership.
  Unpacker->FReestr = ReestrIni.get();
  CaptionTabCommands();
  const QString mask = PeriodMask();
  for (int i = 0; i < 5; ++i) {
    StartFields[i]->setInputMask(mask);
    EndFields[i]->setInputMask(mask);
  }
  FillAll();
}

QString TFViewBaza::PeriodMask() const {
  // Day and month may be left blank, year and hour are required; Qt's mask
  // letters 0 and 9 mean the opposite of the class library's.
  const QString d(QChar(platform::FormatSettings().DateSeparator));
  return "00" + d + "00" + d + "99" + d + "99;_";
}

bool TFViewBaza::OpenTable(TTable0701 t) {
  TVQCustomTable& table = tables_[t];
  // Closed before its folder and name are set, since the same table object is used again at every
  // showing.
  table.SetActive(false);
  table.SetPath(BasePath);
  table.SetTableName(ArchiveTables0701::TableName(t));
  table.ReadOnly = true;
  table.Language = Langvige ? Langvige->GetLanguage() : -1;  // a fault said in the window's language
  // A folder not read yet lacks some tables: its tabs stay empty, with no
  // box for each missing table. One whose description exists and cannot be
  // read (no permission, an I/O error) is opened, so the table says the file
  // and why.
  int error = 0;
  // Error 0 or ENOENT means an absent table and ends here quietly. Another error, such as EACCES,
  // goes on to SetActive, and the result is then whatever GetActive reports.
  if (!TVQCustomTable::DescriptionReadable(BasePath, ArchiveTables0701::TableName(t), &error) &&
      (error == 0 || error == ENOENT))
    return false;
  table.SetActive(true);
  return table.GetActive();
}

void TFViewBaza::FillAll() {
  // Nothing of an earlier showing's device may reach this one's periods.
  PmaxText.clear();
  ContractHourText.clear();
  fillStopped_ = false;
  TVQCustomTable& current = tables_[TTable0701::Current];
  OpenTable(TTable0701::Current);
  const int n = current.GetActive() ? current.GetRecordsCount() : 0;
  // One row per reading below the header, and a blank row when there is none. Row 1 is cleared
  // below so that no date of an earlier device stays in it.
  StringGrid1->SetRowCount(n > 0 ? n + 1 : 2);
  StringGrid1->SetCells(0, 0, QString::fromStdString(Text(272)));
  StringGrid1->SetCells(0, 1, QString());
  StringGrid2->SetCells(0, 0, QString::fromStdString(Text(273)));
  StringGrid2->SetCells(1, 0, QString::fromStdString(Text(274)));
  const std::vector<std::string> titles = Unpacker->Titles(rkCurrent);
  for (size_t i = 0; i < titles.size(); ++i) {
    StringGrid2->SetCells(0, static_cast<int>(i) + 1, QString::fromStdString(titles[i]));
    // Values are blanked along with the titles, so a folder without readings does not show the
    // previous device's figures.
    StringGrid2->SetCells(1, static_cast<int>(i) + 1, QString());
  }
  // The titles whole (two of them differ only at their ends).
  components::FitColumnsToText(*StringGrid2, {kCurrentColumnWidth, kCurrentColumnWidth});
  adv_AllDataText->clear();
  // A reading cut short (a power loss during its append) is not shown: the
  // operator learns which file and why, also when no whole reading is left
  // to fill the sheet.
  std::vector<std::string> notes;
  const int language = Langvige ? Langvige->GetLanguage() : 0;
  if (const int cut = current.GetActive() ? current.CutTailBytes() : 0) {
    notes.push_back(arcpull::CutCurrentText(current.DataFilePath(), cut, current.GetRecordSize(), language));
    // If a whole reading exists, its sheet replaces this line through the sink; the note then
    // lives on in the status line, which is written at the end.
    adv_AllDataText->appendPlainText(QString::fromStdString(notes.back()));
  }
  if (n > 0) {
    FillReadingList();
    {
      // Row n is the last reading. The signal is blocked and the handler called by hand, so the
      // reading is shown once, and also when row n was already selected and no signal would come.
      QSignalBlocker quiet(StringGrid1);
      StringGrid1->setCurrentCell(n, 0);
    }
    StringGrid1Click();
    // The table still stands on the row ShowReading stopped at, so these values belong to the
    // reading on screen.
    const std::vector<std::string>& values = Unpacker->Unpack(&current, rkCurrent);
    // A size above 41 covers the smaller index 20 too; a shorter list leaves both texts empty.
    if (values.size() > kContractHourValue) {
      PmaxText = values[kPmaxValue];
      ContractHourText = values[kContractHourValue];
    }
  }
  if (ContractHourText.empty()) {
    // Without a contract hour the periods start at midnight.
    ContractHourText = "00";
    notes.push_back(arcpull::kTextNoContractHour[language >= 0 && language <= 2 ? language : 0]);
  } else if (ContractHourText.size() < 2) {
    // Period fields take a two-digit hour, so "9" becomes "09".
    ContractHourText = "0" + ContractHourText;
  }
  std::string said;
  for (const std::string& note : notes) said += (said.empty() ? "" : "; ") + note;
  Status(said);
  // Runs last because the period bounds are built at the contract hour settled above.
  for (TViewArchive0701 a : {TViewArchive0701::Day, TViewArchive0701::Houre, TViewArchive0701::Event,
                             TViewArchive0701::Edit, TViewArchive0701::User})
    FillDefaultPeriod(a);
}

// Expects an open table and a grid already sized to n + 1 rows: record i goes to row i + 1. It
// moves the table's cursor and leaves it on the last record.
void TFViewBaza::FillReadingList() {
  TVQCustomTable& current = tables_[TTable0701::Current];
  TDateTimeQZ qz;
  const int n = current.GetRecordsCount();
  for (int i = 0; i < n; ++i) {
    current.GoToRec(i);
    const uint32_t t = ArchiveTables0701::RowTime(current);
    SDeviceDateTime dt{};
    qz.SecToDateTime(&t, &dt);
    StringGrid1->SetCells(0, i + 1, QString::fromStdString(qz.DateTimeToText(dt)));
  }
  // The list as wide as its dates, never narrower than the design's column.
  components::FitColumnsToText(*StringGrid1, {kReadingListWidth});
  StringGrid1->setMaximumWidth(std::max(kReadingListMaxWidth, StringGrid1->columnWidth(0) + kReadingListChrome));
}

// Finds the reading by its time, comparing record by record. The first of several equal times
// wins, and without a match the cursor stays on the last record, which is then shown. The cursor
// position is kept for FillAll, which decodes the same row again.
void TFViewBaza::ShowReading(uint32_t seconds) {
  TVQCustomTable& current = tables_[TTable0701::Current];
  const int n = current.GetRecordsCount();
  for (int i = 0; i < n; ++i) {
    current.GoToRec(i);
    if (ArchiveTables0701::RowTime(current) == seconds) break;
  }
  // This one call fills both views: the sheet through the sink, the grid from the returned values,
  // each beside the title of the same index.
  const std::vector<std::string>& values = Unpacker->Unpack(&current, rkCurrent);
  for (size_t i = 0; i < values.size(); ++i)
    StringGrid2->SetCells(1, static_cast<int>(i) + 1, QString::fromStdString(values[i]));
  components::FitColumnsToText(*StringGrid2, {kCurrentColumnWidth, kCurrentColumnWidth});
}

void TFViewBaza::StringGrid1Click() {
  TVQCustomTable& current = tables_[TTable0701::Current];
  if (!current.GetActive() || current.GetRecordsCount() < 1) return;
  // currentRow is -1 when nothing is chosen and 0 on the header; both fall back to the first
  // reading.
  const int row = std::max(1, StringGrid1->currentRow());
  TDateTimeQZ qz;
  SDeviceDateTime dt{};
  // The row's own text is the key: it is turned back into a device time, with seconds set to zero,
  // and then into the seconds count that ShowReading compares with the records.
  qz.TextToDateTime(StringGrid1->Cells(0, row).toStdString(), &dt);
  dt.Second = 0;
  uint32_t seconds = 0;
  qz.DateTimeToSec(&dt, &seconds);
  ShowReading(seconds);
}

void TFViewBaza::PageControl1Change() {
  // Additional print, export and chart by the tab; print serves every tab.
  static constexpr bool kMatrix[6][3] = {{false, false, false}, {true, true, true},  {false, true, true},
                                         {false, true, false},  {false, true, false}, {false, true, true}};
  const int tab = PageControl1->currentIndex();
  // The tab widget reports -1 when it has no current tab, which must not reach the matrix. Tab 2,
  // for example, gives no additional print, but export and chart.
  if (tab < 0 || tab > 5) return;
  BitBtn3->setEnabled(kMatrix[tab][0]);
  BitBtn4->setEnabled(kMatrix[tab][1]);
  BitBtn5->setEnabled(kMatrix[tab][2]);
}

// The mode indexes the button array unchecked, so it must be 0, 1 or 2. Exactly one of the three
// kinds of panel is shown; in mode 2 the panels of all tabs are switched on together, so changing
// tabs needs no further call.
void TFViewBaza::SetPanelMode(int mode) {
  PanelModeButtons[mode]->setChecked(true);
  for (QWidget* p : TabPanels)
    if (p) p->setVisible(mode == 2);
  Panel9->setVisible(mode == 0);
  Panel10->setVisible(mode == 1);
}
