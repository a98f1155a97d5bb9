// The 07.01 viewer's commands: a report of a tab's period handed to the
// report form, the chart window over a grid, the export of a grid to a text
// file, and the device sheet's print, save and font. Each sits on its tab's
// panel and, for the active tab, on the command panel.
#include <QDateTimeEdit>
#include <QFont>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <tuple>

#include "arcpull/TFGraf.h"
#include "arcpull/TFViewBaza.h"
#include "components/CommandIcons.h"
#include "components/VQStringGrid.h"
#include "platform/Cp1251.h"
#include "platform/IniFile.h"
#include "platform/MessageService.h"
#include "platform/QtTranslations.h"
#include "platform/RichText.h"
#include "platform/SafeCall.h"
#include "platform/TextExport.h"
#include "platform/TextPrint.h"
#include "registry/Langvige.h"

namespace {

// Report kinds of the report form that the print commands choose.
constexpr int kReportDay = 1;
constexpr int kReportEdit = 4;
constexpr int kReportEvent = 5;
constexpr int kReportUser = 6;
constexpr int kReportDayEvents = 12;
constexpr int kReportHourMonth = 22;

// Tab indexes of the page control.
constexpr int kTabCurrent = 0;
// An archive's tab index is its TViewArchive0701 value plus one, because the Current tab comes
// first: Day is archive 0 on tab 1, User is archive 4 on tab 5.
constexpr int kTabDay = 1;
constexpr int kTabHoure = 2;
constexpr int kTabEvent = 3;
constexpr int kTabEdit = 4;
constexpr int kTabUser = 5;

// A command run from a control: nothing it raises leaves the slot.
template <class F>
auto Slot(const char* name, F fn) {
  // The closure copies the pointer name, not its characters, so callers pass a literal that
  // outlives the connection.
  return [name, fn] { platform::SafeCall(name, fn); };
}

// Adds the button to the panel's row, ahead of the row's closing stretch.
void AddToPanel(QWidget* panel, QWidget* button) {
  // The cast is unchecked, so the panel must already carry a QHBoxLayout. On an archive tab's row
  // of two fields and a stretch, count is 3 and the first button goes in at index 2, after the
  // fields; later buttons follow in the order they are added.
  auto* row = static_cast<QHBoxLayout*>(panel->layout());
  row->insertWidget(row->count() > 0 ? row->count() - 1 : 0, button);
}

}  // namespace

// Creates the buttons and wires them to their handlers. BuildArchiveTab must have run for the five
// archives first, since it sets TabPanels[0] to [4]; panel 5 and BitBtn2 to BitBtn5 must exist
// too. CaptionTabCommands dereferences the buttons made here, so it has to run afterwards.
void TFViewBaza::BuildTabCommands() {
  auto print = [](QWidget* panel, const char* name) {
    auto* b = new QPushButton(components::PrintIcon(), QString(), panel);
    b->setObjectName(name);
    AddToPanel(panel, b);
    return b;
  };
  auto chart = [](QWidget* panel, const char* name) {
    auto* b = new QToolButton(panel);
    b->setObjectName(name);
    b->setText("График");
    b->setIcon(components::ChartIcon());
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    AddToPanel(panel, b);
    return b;
  };
  // The Current tab's panel has only these commands.
  auto* current = new QHBoxLayout(TabPanels[5]);
  // The stretch goes in before any button, because AddToPanel inserts ahead of the row's last item
  // and would otherwise take a button for it.
  current->addStretch(1);
  SpeedButton4 = print(TabPanels[5], "SpeedButton4");
  adv_save_to_file = print(TabPanels[5], "adv_save_to_file");
  adv_save_to_file->setText("Записать");
  adv_save_to_file->setIcon(components::SavePictureIcon());
  adv_font = print(TabPanels[5], "adv_font");
  adv_font->setText("Шрифт");
  adv_font->setIcon(QIcon());
  SpeedButton5 = print(TabPanels[0], "SpeedButton5");
  SpeedButton6 = print(TabPanels[0], "SpeedButton6");
  SpeedButton1 = chart(TabPanels[0], "SpeedButton1");
  SpeedButton7 = print(TabPanels[1], "SpeedButton7");
  SpeedButton2 = chart(TabPanels[1], "SpeedButton2");
  SpeedButton8 = print(TabPanels[2], "SpeedButton8");
  SpeedButton9 = print(TabPanels[3], "SpeedButton9");
  SpeedButton10 = print(TabPanels[4], "SpeedButton10");
  SpeedButton3 = chart(TabPanels[4], "SpeedButton3");

  // Passing this as the context object ties each connection to the viewer: Qt drops it when the
  // viewer is destroyed, so no closure runs with a dangling this. Handler numbers do not follow
  // button numbers; SpeedButton5 runs Button2Click and SpeedButton7 runs Button1Click.
  connect(SpeedButton4, &QPushButton::clicked, this, Slot("Button4Click", [this] { Button4Click(); }));
  connect(SpeedButton5, &QPushButton::clicked, this, Slot("Button2Click", [this] { Button2Click(); }));
  connect(SpeedButton6, &QPushButton::clicked, this, Slot("Button3Click", [this] { Button3Click(); }));
  connect(SpeedButton7, &QPushButton::clicked, this, Slot("Button1Click", [this] { Button1Click(); }));
  connect(SpeedButton8, &QPushButton::clicked, this, Slot("Button5Click", [this] { Button5Click(); }));
  connect(SpeedButton9, &QPushButton::clicked, this, Slot("Button7Click", [this] { Button7Click(); }));
  connect(SpeedButton10, &QPushButton::clicked, this, Slot("Button6Click", [this] { Button6Click(); }));
  connect(adv_save_to_file, &QPushButton::clicked, this,
          Slot("adv_save_to_fileClick", [this] { adv_save_to_fileClick(); }));
  connect(adv_font, &QPushButton::clicked, this, Slot("adv_fontClick", [this] { adv_fontClick(); }));
  connect(SpeedButton1, &QToolButton::clicked, this, Slot("SpeedButton1Click", [this] { SpeedButton1Click(); }));
  connect(SpeedButton2, &QToolButton::clicked, this, Slot("SpeedButton2Click", [this] { SpeedButton2Click(); }));
  connect(SpeedButton3, &QToolButton::clicked, this, Slot("SpeedButton3Click", [this] { SpeedButton3Click(); }));
  connect(BitBtn2, &QPushButton::clicked, this, Slot("BitBtn2Click", [this] { BitBtn2Click(); }));
  connect(BitBtn3, &QPushButton::clicked, this, Slot("BitBtn3Click", [this] { BitBtn3Click(); }));
  connect(BitBtn4, &QPushButton::clicked, this, Slot("BitBtn4Click", [this] { BitBtn4Click(); }));
  connect(BitBtn5, &QPushButton::clicked, this, Slot("BitBtn5Click", [this] { BitBtn5Click(); }));
  // Comes after the layout of panel 5 is set, because BuildSheetReportCommand inserts its button
  // into that layout.
  BuildSheetReportCommand();
}

void TFViewBaza::CaptionTabCommands() {
  const QString print = QString::fromStdString(Text(340));
  for (QPushButton* b : {SpeedButton4, SpeedButton7, SpeedButton8, SpeedButton9, SpeedButton10}) b->setText(print);
  // The Day tab has two reports, so its buttons carry a suffix. It is appended with no separator,
  // so the catalogue text has to begin with a space, as the English " main" does.
  SpeedButton5->setText(print + QString::fromStdString(Text(341)));
  SpeedButton6->setText(print + QString::fromStdString(Text(342)));
  SheetReportButton->setText(QString::fromStdString(Text(317)));
  // Hints of the picture buttons, in the caller's language.
  const int language = Langvige ? Langvige->GetLanguage() : 0;
  // The period pickers' calendars are the platform's own and name months and
  // days in the caller's language.
  for (QDateTimeEdit* p : {DateTimePicker8, DateTimePicker9}) p->setLocale(platform::LanguageLocale(language));
  // Language 1 picks Russian, 2 Ukrainian and any other value English; 0 is also what a viewer
  // without a catalogue gets.
  auto hint = [language](const char* en, const char* ru, const char* uk) {
    return QString::fromUtf8(language == 1 ? ru : language == 2 ? uk : en);
  };
  const QString printHint = hint("Print the report of the tab's period", "Печать отчета за период вкладки",
                                 "Друк звіту за період вкладки");
  for (QPushButton* b : {SpeedButton5, SpeedButton7, SpeedButton8, SpeedButton9, SpeedButton10, BitBtn2})
    b->setToolTip(printHint);
  SpeedButton4->setToolTip(hint("Print the device sheet", "Печать протокола", "Друк протоколу"));
  for (QPushButton* b : {SpeedButton6, BitBtn3})
    b->setToolTip(hint("Print the additional day report (events)", "Печать дополнительного суточного отчета (события)",
                       "Друк додаткового добового звіту (події)"));
  BitBtn4->setToolTip(hint("Export the tab's grid to a text file", "Экспорт таблицы вкладки в текстовый файл",
                           "Експорт таблиці вкладки у текстовий файл"));
  const QString chartHint = hint("Chart of the tab's grid", "График таблицы вкладки", "Графік таблиці вкладки");
  // The element type is spelled out because the list mixes QToolButton and QPushButton pointers,
  // from which no common type would be deduced.
  for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{SpeedButton1, SpeedButton2, SpeedButton3, BitBtn5})
    b->setToolTip(chartHint);
  adv_save_to_file->setToolTip(hint("Save the device sheet to a file", "Записать протокол в файл",
                                    "Записати протокол у файл"));
  adv_font->setToolTip(hint("Font of the device sheet", "Шрифт протокола", "Шрифт протоколу"));
  PanelModeButtons[0]->setToolTip(hint("Period bar", "Панель периода", "Панель періоду"));
  PanelModeButtons[1]->setToolTip(hint("Command panel: print, export, chart of the shown tab",
                                       "Панель команд: печать, экспорт, график открытой вкладки",
                                       "Панель команд: друк, експорт, графік відкритої вкладки"));
  PanelModeButtons[2]->setToolTip(hint("Each tab's own period fields and buttons",
                                       "Поля периода и кнопки каждой вкладки", "Поля періоду та кнопки кожної вкладки"));
}

// Gathers what a report needs into one order and passes it to the PrintReport callback; without a
// callback the command does nothing. The table and the ini file go over as plain pointers with no
// ownership, so they must live as long as the report uses them. The period travels as text and is
// not checked here.
void TFViewBaza::HandOverReport(int kind, TViewArchive0701 archive) {
  if (!PrintReport) return;
  const int tab = static_cast<int>(archive);
  TReportHandOver0701 order;
  order.ReportKind = kind;
  order.Langvige = Langvige;
  order.Table = ArchiveTable(archive);
  order.PmaxText = PmaxText;
  order.ContractHourText = ContractHourText;
  order.ReestrIni = ReestrIni.get();
  // The period as the fields show it, pressed with Enter or not.
  order.StartText = StartFields[tab]->text().toStdString();
  order.EndText = EndFields[tab]->text().toStdString();
  PrintReport(order);
}

void TFViewBaza::Button1Click() { HandOverReport(kReportHourMonth, TViewArchive0701::Houre); }
void TFViewBaza::Button2Click() { HandOverReport(kReportDay, TViewArchive0701::Day); }
void TFViewBaza::Button3Click() { HandOverReport(kReportDayEvents, TViewArchive0701::Day); }
void TFViewBaza::Button5Click() { HandOverReport(kReportEvent, TViewArchive0701::Event); }
void TFViewBaza::Button6Click() { HandOverReport(kReportUser, TViewArchive0701::User); }
void TFViewBaza::Button7Click() { HandOverReport(kReportEdit, TViewArchive0701::Edit); }

// Does not go through PrintReport, so it works with no callback set. It prints the document of the
// sheet on screen and passes that widget's vertical resolution along.
void TFViewBaza::Button4Click() {
  platform::PrintTextDocument(*adv_AllDataText->document(), "Print report K47", adv_AllDataText->logicalDpiY());
}

// Saves the sheet's plain text in the sheet's present font family and point size, so a font chosen
// in adv_fontClick also reaches the file. Formatting inside the document is not carried over.
void TFViewBaza::adv_save_to_fileClick() {
  const std::string path = platform::SaveFileName("Записать текущие значения", "K47#", "wri (*.wri);;All (*.*)");
  if (path.empty()) return;
  std::vector<std::string> lines;
  const QString text = adv_AllDataText->toPlainText();
  // Splitting an empty text would give one empty line; the test keeps the list empty instead.
  if (!text.isEmpty())
    for (const QString& line : text.split('\n')) lines.push_back(line.toStdString());
  const QFont font = adv_AllDataText->font();
  platform::WriteFileOrReport(platform::WithDefaultExtension(path, "wri"),
                              platform::RichTextDocument(lines, font.family().toStdString(), font.pointSize()));
}

void TFViewBaza::adv_fontClick() {
  QFont font = adv_AllDataText->font();
  // The dialog works on a copy, so the sheet keeps its font unless the dialog reports success.
  if (platform::ExecuteFontDialog(font)) adv_AllDataText->setFont(font);
}

// One chart window serves three grids, so its fields are set again before each showing; a field
// left out would still describe the grid charted before.
void TFViewBaza::ShowChart(TViewArchive0701 archive) {
  if (!FGraf) return;
  FGraf->Langvige = Langvige;
  FGraf->SourceGrid = Grids[static_cast<int>(archive)];
  FGraf->PmaxText = PmaxText;
  FGraf->DeviceIni = ReestrIni.get();
  // The pair was stored by ShowCut at the grid's last fill: with {580, 730}, ShownRecords becomes
  // 580 and PeriodRecords 730.
  std::tie(FGraf->ShownRecords, FGraf->PeriodRecords) = Cuts[static_cast<size_t>(archive)];
  FGraf->ShowModal();
}

void TFViewBaza::SpeedButton1Click() { ShowChart(TViewArchive0701::Day); }
void TFViewBaza::SpeedButton2Click() { ShowChart(TViewArchive0701::Houre); }
void TFViewBaza::SpeedButton3Click() { ShowChart(TViewArchive0701::User); }

// The text is built before the dialog opens, so the file holds the grid as it stood when the
// command was given. An empty path ends the export with nothing written.
void TFViewBaza::ExportGrid(TVQStringGrid* grid) {
  // Every row, titles and totals included, every cell followed by ";".
  const std::string text = platform::SemicolonLines(
      grid->ColCount(), grid->RowCount(), [grid](int c, int r) { return grid->Cells(c, r).toStdString(); });
  const std::string path = platform::SaveFileName("Записать", "K47.txt", "txt (*.txt);;All (*.*)");
  if (path.empty()) return;
  platform::WriteFileOrReport(platform::WithDefaultExtension(path, "txt"), platform::ToCp1251(text));
}

// An index outside the six tabs, such as the -1 of an empty tab widget, does nothing.
void TFViewBaza::BitBtn2Click() {
  switch (PageControl1->currentIndex()) {
    case kTabCurrent: Button4Click(); break;
    case kTabDay: Button2Click(); break;
    case kTabHoure: Button1Click(); break;
    case kTabEvent: Button5Click(); break;
    case kTabEdit: Button7Click(); break;
    case kTabUser: Button6Click(); break;
    default: break;
  }
}

void TFViewBaza::BitBtn3Click() {
  if (PageControl1->currentIndex() == kTabDay) Button3Click();
}

void TFViewBaza::BitBtn4Click() {
  // The Current tab has no grid to export.
  const int tab = PageControl1->currentIndex();
  // The range test also guards the index: tab 1 takes Grids[0] and tab 5 takes Grids[4], while tab
  // 0 would reach Grids[-1].
  if (tab >= kTabDay && tab <= kTabUser) ExportGrid(Grids[tab - 1]);
}

// The Current, Event and Edit tabs have no chart, so the button does nothing there.
void TFViewBaza::BitBtn5Click() {
  switch (PageControl1->currentIndex()) {
    case kTabDay: SpeedButton1Click(); break;
    case kTabHoure: SpeedButton2Click(); break;
    case kTabUser: SpeedButton3Click(); break;
    default: break;
  }
}
