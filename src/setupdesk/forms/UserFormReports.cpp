// The configuration report in the report pane, the edit-log texts in the
// window's language, and the commands of the two text panes: print, save,
// font, short and full report, clear.
#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QProgressBar>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/FormatSettings.h"
#include "setupdesk/reports/ConfigurationReportV3xx.h"
#include "platform/MessageService.h"
#include "platform/Paths.h"
#include "platform/SafeCall.h"
#include "platform/WallClock.h"
#include "setupdesk/forms/ListedControls.h"
#include "setupdesk/forms/SpeedButton.h"
#include "setupdesk/forms/UserForm.h"
#include "setupdesk/reports/ConfigReport.h"
#include "setupdesk/reports/EditLogTexts.h"
#include "setupdesk/reports/PaneCommands.h"

namespace setupdesk {

namespace {

// A button that shows only its glyph (its hint says what it does).
QToolButton* GlyphButton(const char* name, const QIcon& fallback, const char* theme, QWidget* parent) {
  // The parent owns the button, and the object name is what the later findChild lookups go by. The
  // glyph comes from the desktop theme; the fallback shows only where the theme has no icon of
  // that name.
  auto* b = new QToolButton(parent);
  b->setObjectName(name);
  b->setIcon(QIcon::fromTheme(theme, fallback));
  b->setAutoRaise(true);
  return b;
}

// Resolves a standard glyph through the parent's own style, then hands over to the overload above,
// so both kinds of button are built in one place.
QToolButton* GlyphButton(const char* name, QStyle::StandardPixmap glyph, const char* theme, QWidget* parent) {
  return GlyphButton(name, parent->style()->standardIcon(glyph), theme, parent);
}

// The style has no font glyph, and its look-alikes read as a preview: a
// letter stands for the font where the desktop theme has none.
QIcon FontGlyph(const QWidget* parent) {
  // The pixmap is a square of the style's small icon size, and the letter is set to the same pixel
  // height below, so it fills the icon as the neighbouring glyphs do.
  const int side = parent->style()->pixelMetric(QStyle::PM_SmallIconSize);
  QPixmap pixmap(side, side);
  // A new pixmap has undefined contents; without the fill the letter would stand on whatever was
  // in memory.
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  QFont font = parent->font();
  font.setBold(true);
  font.setPixelSize(side);
  painter.setFont(font);
  painter.setPen(parent->palette().color(QPalette::WindowText));
  painter.drawText(pixmap.rect(), Qt::AlignCenter, QStringLiteral("A"));
  return QIcon(pixmap);
}

// A name that yields no line edit gives an empty string instead of failing, so a report can be
// built without that field.
std::string TextOf(const TUserForm& form, const char* control) {
  auto* edit = qobject_cast<QLineEdit*>(form.Named(control));
  return edit ? edit->text().toStdString() : std::string();
}

}  // namespace

// Builds the report pane first, then the listed controls, and only then moves some of them to the
// tool bar. The lookups here use their results untested, so Panel9 with its box layout, passwdText
// and both module buttons must exist by the time each is looked up.
void TUserForm::CreateMainPage(QWidget* page, QWidget* central) {
  CreateReportControls(page);
  CreateListedControls(*this, "TSMain", nullptr, central);
  LoadMethod = findChild<QCheckBox*>("LoadMethod");
  LoadMethod->hide();
  // The main page holds the report alone: the write's password and the
  // module buttons stand in the tool bar, beside the write button they serve.
  auto* bar = static_cast<QBoxLayout*>(findChild<QWidget*>("Panel9")->layout());
  // The position just after the write button. Were that button not in this layout, indexOf would
  // give -1 and the insertion would start at 0, the front of the bar.
  int at = bar->indexOf(findChild<QWidget*>("adv_savedata")) + 1;
  auto* password = findChild<QLineEdit*>("passwdText");
  password->setEchoMode(QLineEdit::Password);
  // The limit is the width of twelve zeros in the edit's own font, so it follows the font size. It
  // bounds the width on screen, not the length of the password.
  password->setMaximumWidth(password->fontMetrics().horizontalAdvance(QString(12, QChar('0'))));
  // Inserting into the bar's layout also moves the edit to the bar's widget. The position advances
  // with each insertion, which keeps the order: with the write button at 3, the password goes to 4
  // and the module buttons to 5 and 6.
  bar->insertWidget(at++, password);
  for (const char* name : {"SelectDev1", "SelectDev2"}) {
    auto* module = findChild<QPushButton*>(name);
    module->setMaximumWidth(module->fontMetrics().horizontalAdvance(QStringLiteral("0000")));
    bar->insertWidget(at++, module);
  }
}

// Creates both text panes with their buttons and sets the members the rest of this code writes
// through. PageControl1 must already exist, and WireReportHandlers can find the buttons only after
// this has run.
void TUserForm::CreateReportControls(QWidget* mainPage) {
  auto* mainBox = new QHBoxLayout(mainPage);
  auto* buttons = new QVBoxLayout;
  auto* advPrint = GlyphButton("adv_print", QStyle::SP_FileDialogDetailedView, "document-print", mainPage);
  auto* advSave = GlyphButton("adv_save_to_file", QStyle::SP_DialogSaveButton, "document-save-as", mainPage);
  auto* advFont = GlyphButton("adv_font", FontGlyph(mainPage), "preferences-desktop-font", mainPage);
  for (QWidget* w : {static_cast<QWidget*>(advPrint), static_cast<QWidget*>(advSave), static_cast<QWidget*>(advFont)})
    buttons->addWidget(w);
  // The stretch takes the spare height, which holds the buttons together at the top of the column.
  buttons->addStretch(1);
  mainBox->addLayout(buttons);
  adv_AllDataText = new TReportEdit(mainPage);
  adv_AllDataText->setObjectName("adv_AllDataText");
  mainBox->addWidget(adv_AllDataText, 1);

  // The 60-second log page: built with its tab hidden.
  auto* logPage = new QWidget(PageControl1);
  logPage->setObjectName("TabSheet1");
  const int index = PageControl1->addTab(logPage, QString::fromUtf8("Архив 60 сек."));
  PageControl1->setTabVisible(index, false);
  auto* logBox = new QVBoxLayout(logPage);
  auto* bar = new QHBoxLayout;
  bar->addWidget(GlyphButton("Print1ML", QStyle::SP_FileDialogDetailedView, "document-print", logPage));
  bar->addWidget(GlyphButton("Save1ML", QStyle::SP_DialogSaveButton, "document-save-as", logPage));
  bar->addWidget(GlyphButton("Font1ML", FontGlyph(logPage), "preferences-desktop-font", logPage));
  bar->addWidget(GlyphButton("ClearLogInfoText", QStyle::SP_DialogResetButton, "edit-clear", logPage));
  bar->addStretch(1);
  logBox->addLayout(bar);
  LogInfoText = new TReportEdit(logPage);
  LogInfoText->setObjectName("LogInfoText");
  logBox->addWidget(LogInfoText, 1);

  // The font dialog starts from its design font until a font is chosen.
  FontDialogFont = QFont("MS Sans Serif");
  FontDialogFont.setPixelSize(11);
}

// Ties buttons, menu actions and the end-of-read callbacks to their methods. The buttons and
// actions must exist already, since they are looked up by name here.
void TUserForm::WireReportHandlers() {
  // The handler keeps the bare name pointer, not a copy, and passes it to SafeCall at each click.
  // Names must therefore outlive the buttons, as the string literals below do.
  auto onButton = [this](const char* name, std::function<void()> fn) {
    auto* b = findChild<QToolButton*>(name);
    QObject::connect(b, &QToolButton::clicked, this, [name, fn = std::move(fn)] { platform::SafeCall(name, fn); });
  };
  auto onAction = [this](const char* name, std::function<void()> fn) {
    QObject::connect(findChild<QAction*>(name), &QAction::triggered, this,
                     [name, fn = std::move(fn)] { platform::SafeCall(name, fn); });
  };
  onButton("adv_print", [this] { adv_printClick(); });
  onButton("adv_save_to_file", [this] { adv_save_to_fileClick(); });
  onButton("adv_font", [this] { adv_fontClick(); });
  onButton("Print1ML", [this] { Print1MLClick(); });
  onButton("Save1ML", [this] { Save1MLClick(); });
  onButton("Font1ML", [this] { Font1MLClick(); });
  onButton("ClearLogInfoText", [this] { ClearLogInfoTextClick(); });
  onAction("ShortView_menu", [this] { ShortView_menuClick(); });
  onAction("FullView_menu", [this] { FullView_menuClick(); });
  // The end of a read: the module it read is the selected one.
  auto afterRead = [this](int language) {
    // Stored before the report is built, because ShowReport copies ModuleRead into its input. Menu
    // redraws do not touch it, so it still names the module last read after another one is
    // selected.
    ModuleRead = ModuleIndex;
    ShowReport(language);
  };
  // The language numbers are 0 for EN, 1 for RU and 2 for UA, the range ShowReport accepts.
  ViewMemoEN = [afterRead] { afterRead(0); };
  ViewMemoRU = [afterRead] { afterRead(1); };
  ViewMemoUA = [afterRead] { afterRead(2); };
  // The older firmware's report is appended below what its read wrote.
  ViewMemoENV3xx = [this] { ViewMemoV3xx(*adv_AllDataText, Blocks.SetupV3xx, 0); };
  ViewMemoRUV3xx = [this] { ViewMemoV3xx(*adv_AllDataText, Blocks.SetupV3xx, 1); };
  ViewMemoUAV3xx = [this] { ViewMemoV3xx(*adv_AllDataText, Blocks.SetupV3xx, 2); };
}

// Unlike the callbacks wired above, this clears the pane first, so the report stands alone. A
// language outside 0..2 returns before the clearing and leaves the pane as it was.
void TUserForm::ShowReportV3xx(int language) {
  if (language < 0 || language > 2) return;
  adv_AllDataText->Clear();
  ViewMemoV3xx(*adv_AllDataText, Blocks.SetupV3xx, language);
}

// Rebuilds the whole report from the blocks held in memory and the texts now in the edits. It
// serves both the end of a read and the short and full view commands. An unknown language changes
// nothing, neither pane nor log.
void TUserForm::ShowReport(int language) {
  if (language < 0 || language > 2) return;
  adv_AllDataText->Clear();
  // The log line leaves the list's selection where it was.
  LogSame(reports::ReadFinishedText(language), false);
  reports::ConfigReportInput in;
  // A pointer, not a copy: the report works on the form's own blocks, which must stay in place
  // during the ViewMemo call.
  in.blocks = &Blocks;
  in.identity = DeviceIdentity;
  in.enterprise = TextOf(*this, "adv_name_object_str");
  in.address = TextOf(*this, "adv_addr_object_str");
  in.meterType = TextOf(*this, "adv_counter_str");
  in.dn = TextOf(*this, "adv_dn_set");
  in.supplier = SupplierRep;
  in.consumer = ConsumerRep;
  in.selectedModule = ModuleIndex;
  in.moduleRead = ModuleRead;
  in.shortReport = ShortReport != 0;
  in.now = platform::DateTimeToStr(platform::Now());
  const reports::ConfigReportOutcome done = reports::ViewMemo(*adv_AllDataText, in, language);
  adv_reload->SetDown(false);
  // The report also returns the stop time, which goes into its edit and replaces the text there.
  // Setting text moves no focus, so this does not set off the edit's exit check.
  if (auto* qstop = qobject_cast<QLineEdit*>(Named("TimeQStop"))) qstop->setText(QString::number(done.qstop));
  if (auto* gauge = qobject_cast<QWidget*>(Named("adv_all_bar"))) gauge->hide();
}

int TUserForm::SearchCounter1(int module) { return reports::SearchCounter1(module); }
int TUserForm::SearchCounter2() { return reports::SearchCounter2(); }

std::string TUserForm::adv_CommentEditLog(uint8_t code) const { return reports::adv_CommentEditLog(code, Language); }
std::string TUserForm::adv_DATAEditLog(uint8_t code, uint32_t value) const {
  return reports::adv_DATAEditLog(code, value, Language);
}

void TUserForm::ShortView_menuClick() {
  // Set before the redraw, which reads the flag; it stays set, so reports after later reads are
  // short too until the full view is chosen.
  ShortReport = 1;
  ShowReport(Language);
}

void TUserForm::FullView_menuClick() {
  ShortReport = 0;
  ShowReport(Language);
}

void TUserForm::PrintPaneOf(bool report) {
  // One flag picks both the pane and the job title, so the two cannot disagree.
  reports::PrintPane(report ? *adv_AllDataText : *LogInfoText,
                     reports::PrintJobTitle(report ? reports::PaneKind::kReport : reports::PaneKind::kLog60));
}

void TUserForm::SavePaneOf(bool report) {
  const reports::PaneKind kind = report ? reports::PaneKind::kReport : reports::PaneKind::kLog60;
  // The title is kept in a member: where the language has no title of its own, the dialog opens
  // with the one used before.
  if (const char* title = reports::SaveDialogTitle(kind, Language)) SaveDialogTitle_ = title;
  // Proposed in the folder the last file was chosen in (the program's at first).
  const std::string path = reports::WithDefaultExtension(
      platform::SaveFileName(SaveDialogTitle_, reports::DefaultSaveName(kind), reports::kSaveFilter));
  // An empty path means no file to write: nothing is written, logged or reported.
  if (!path.empty()) {
    std::string error;
    const TReportEdit& pane = report ? *adv_AllDataText : *LogInfoText;
    // The log says "saved" only once the file is written whole.
    if (reports::WritePaneFile(path, pane.Lines(), &error)) {
      if (const char* saved = reports::FileSavedText(Language)) LogSame(saved + path, false);
    } else {
      platform::MessageBox(reports::FileNotSavedText(Language) + path + "\n" + error, "setupdesk", platform::mbOK,
                           platform::miError);
    }
  }
  // Runs on each outcome, after an empty path or a failed write as well. The line logged above
  // leaves the selection alone, so it is this call that moves it.
  SelectLastLogLine();
}

// Both panes share FontDialogFont, so the dialog for one starts from the font last chosen for
// either. Only the given pane changes, and a dialog that is not accepted leaves it as it is.
void TUserForm::FontOfPane(TReportEdit* pane) {
  if (!platform::ExecuteFontDialog(FontDialogFont)) return;
  pane->SetBaseFont(FontDialogFont);
}

void TUserForm::adv_printClick() { PrintPaneOf(true); }
void TUserForm::adv_save_to_fileClick() { SavePaneOf(true); }
void TUserForm::adv_fontClick() { FontOfPane(adv_AllDataText); }
void TUserForm::Print1MLClick() { PrintPaneOf(false); }
void TUserForm::Save1MLClick() { SavePaneOf(false); }
void TUserForm::Font1MLClick() { FontOfPane(LogInfoText); }
void TUserForm::ClearLogInfoTextClick() { LogInfoText->Clear(); }

}  // namespace setupdesk
