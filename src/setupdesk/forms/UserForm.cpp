/*
 * Builds the configurator's main window and joins its controls, menu and timers to the device link
 * and the exchange sequencer. The constructor makes the controls and the menu first, then the
 * exchange view and the sequencer that work on them, and connects the handlers last, because these
 * look controls up by object name or through pointers set on the way. Button clicks, menu choices
 * and timer ticks run their handlers through platform::SafeCall under a name. Messages pass from
 * Log through LogSame into the adv_comment list, which is kept to a fixed length. The destructor
 * takes the callbacks apart before the members they use are gone.
 */
#include "setupdesk/forms/UserForm.h"
#include "link/serial/PortErrorTexts.h"

#include "setupdesk/sequencer/SequencerV3xx.h"

#include "setupdesk/forms/FormExchangeView.h"


#include <QCloseEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QHBoxLayout>
#include <QListWidget>
#include <QMenuBar>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QScrollBar>
#include <QTimer>
#include <map>

#include "components/WrappingTabBar.h"
#include "link/serial/VQRS232_Modem.h"
#include "platform/FormatSettings.h"
#include "platform/SafeCall.h"
#include "platform/WallClock.h"
#include "setupdesk/exchange/ConfiguratorProtocol.h"
#include "setupdesk/forms/MainconfGlobals.h"
#include "setupdesk/forms/PageFlow.h"
#include "setupdesk/forms/SpeedButton.h"

namespace setupdesk {

constexpr uint32_t kModemAnswerWaitMs = 5000;

const char* const kWindowCaption =
    "setupdesk  v4.57  + патч на включение и отключение  перехода на летний / зимний ";

// Opened for both directions, so what was written is read back from a read position of its own.
std::stringstream ModuleUploadStream(std::ios::in | std::ios::out | std::ios::binary);
std::string CurrentValuesDataPath;
std::string CurrentValuesViewPath;

TUserForm::TUserForm(QWidget* parent)
    : QMainWindow(parent),
      NewDevCom1(std::make_unique<TNewTCPCom>(this)),
      ZerEdeQZ_K471(std::make_unique<TZerEdeQZ_K47>(this)) {
  setObjectName("UserForm");
  setWindowTitle(QString::fromUtf8(kWindowCaption));
  setGeometry(346, 154, 999, 656);
  ApplyProtocolSettings(*ZerEdeQZ_K471, *NewDevCom1);
  // The modem layer's own waits for an answer end: a silent modem must not
  // hold the window.
  NewDevCom1->GetPort()->ATWaitTimeout = kModemAnswerWaitMs;
  CreateControls();
  CreateMenu();
  // The view takes this window, and the sequencer takes the window, the view and the link by
  // reference, so all of these must exist by now and outlive the sequencer.
  ExchangeView = std::make_unique<TFormExchangeView>(*this);
  Sequencer = std::make_unique<sequencer::TSequencer>(*this, *ExchangeView, *ZerEdeQZ_K471);
  // Where Of below gives null, the two log callbacks simply stay unset.
  sequencer::RegisterStepGroups(*Sequencer);
  // The older firmware's change lines name the setting and show its value
  // in the window's language.
  if (auto* v3 = sequencer::TSequencerV3xx::Of(*Sequencer)) {
    v3->DataEditLog = [this](uint8_t code, uint32_t value) { return adv_DATAEditLog(code, value); };
    v3->CommentEditLog = [this](uint8_t code) { return adv_CommentEditLog(code); };
  }
  // The port's reasons reach the log and the status bar in the window's
  // language rather than in the C library's English.
  if (auto portError = ZerEdeQZ_K471->OnPortError)
    ZerEdeQZ_K471->OnPortError = [this, portError](const std::string& reason) {
      // portError is a copy of the handler that was there before, so this one adds the translation
      // and passes the reason on; calling OnPortError here instead would recurse without end.
      // Language is read when the error arrives, so a later switch of language takes effect. With
      // no earlier handler nothing is wrapped.
      portError(vqcomerr::PortReasonInLanguage(reason, Language));
    };
  // Both hooks look Sequencer up at the time of the call, so they may run only while it exists;
  // the destructor resets it.
  Transf = [this] { Sequencer->Begin(); };
  adv_reloadClick = [this] { Sequencer->adv_reloadClick(); };
  WireHandlers();
}

// Breaks the transmission, then drops the sequencer while the window, the view and the link it
// refers to are still alive. The timers are stopped and their handlers cleared next, so that no
// tick calls into a window half taken apart. The child widgets go last of all, in the base class
// destructors, after this class's own members.
TUserForm::~TUserForm() {
  ZerEdeQZ_K471->BreakTransmit();
  Sequencer.reset();
  for (platform::TTimer* t : {&Timer1, &SearchModem, &TimerTestConnect, &TimerTestConnectDEV, &InfoModem,
                              &WC1306ModemInit, &TimerRepeatInfo, &FileView, &Timer2}) {
    t->SetEnabled(false);
    t->OnTimer = nullptr;
  }
  // The handler captures this window, so it is cleared while NewDevCom1 is still there to be told.
  NewDevCom1->OnAllReceive = nullptr;
}

// Finds a control or a menu item by its object name. Actions are not widgets, so a name such as
// "reload_menu" is found only by the second search; a widget wins where both carry the name, and
// null means that neither does.
QObject* TUserForm::Named(const char* name) const {
  if (auto* w = findChild<QWidget*>(name)) return w;
  return findChild<QAction*>(name);
}

void TUserForm::CreateControls() {
  auto* central = new QWidget(this);
  central->setObjectName("Panel0");
  setCentralWidget(central);
  // The window's height goes to the pages: narrow margins round the tool
  // bar, the pages and the log.
  auto* column = new QVBoxLayout(central);
  column->setContentsMargins(4, 2, 4, 4);
  column->setSpacing(4);
  CreateToolBar(central, column);
  CreateConnectionPanel(central, column);

  // Pages.
  PageControl1 = new QTabWidget(central);
  PageControl1->setObjectName("PageControl1");
  // flowStore owns the flows and flows only points to them by page name. Both end with this
  // function, so the page makers must not keep the reference they are given; the widgets made
  // through a flow stay, as Qt's parents own them.
  std::map<std::string, TPageFlow*> flows;
  std::vector<std::unique_ptr<TPageFlow>> flowStore;
  // The order of the names sets the tab indexes used further down: TSMain is 0 and TSModem is 5.
  // Moving or inserting a page means changing those numbers too.
  for (const char* name : {"TSMain", "TSInst", "TSAdmin", "TSInfo", "TSCheck", "TSModem", "AutoUpdate"}) {
    auto* page = new QWidget(PageControl1);
    page->setObjectName(name);
    PageControl1->addTab(page, name);
    // These two get no flow, so looking them up in flows would give a null pointer.
    if (std::string(name) == "TSMain" || std::string(name) == "TSModem") continue;
    flowStore.push_back(std::make_unique<TPageFlow>(page));
    flows[name] = flowStore.back().get();
  }
  // Every tab within reach and its caption whole at any width in every
  // language: the tabs wrap into another row when one cannot hold them.
  {
    auto* pagesPanel = new QWidget(central);
    pagesPanel->setObjectName("PagesPanel");
    auto* pagesColumn = new QVBoxLayout(pagesPanel);
    pagesColumn->setContentsMargins(0, 0, 0, 0);
    pagesColumn->setSpacing(0);
    PageControl1->setParent(pagesPanel);
    PageTabs = new components::TWrappingTabBar(PageControl1, pagesPanel);
    pagesColumn->addWidget(PageTabs);
    pagesColumn->addWidget(PageControl1, 1);
    column->addWidget(pagesPanel, 1);
  }

  // Each page makes what stands on it, in the page's own file.
  CreateMainPage(PageControl1->widget(0), central);
  // Index 5 is TSModem, the sixth name in the list above.
  CreateConsolePage(PageControl1->widget(5));
  CreateCollectionPage(*flows["AutoUpdate"]);
  CreateInstallPage(*flows["TSInst"]);
  CreateAdminPage(*flows["TSAdmin"]);
  CreateInfoPage(*flows["TSInfo"]);
  CreateCheckPage(*flows["TSCheck"]);

  // A page shows its beginning when it is first opened, wherever the
  // focus of its controls would scroll it.
  QObject::connect(PageControl1, &QTabWidget::currentChanged, this, [this](int index) {
    // The "opened" property limits the scrolling to the first visit, so later visits keep the
    // operator's position. An index of -1, when no page is current, gives a null page and ends
    // here.
    QWidget* page = PageControl1->widget(index);
    if (!page || page->property("opened").toBool()) return;
    page->setProperty("opened", true);
    // The zero delay lets the events already under way, the focus change among them, finish before
    // the bars are set back. With the page as context, Qt drops the call if the page is destroyed
    // first.
    QTimer::singleShot(0, page, [page] {
      for (QScrollArea* area : page->findChildren<QScrollArea*>()) {
        area->horizontalScrollBar()->setValue(0);
        area->verticalScrollBar()->setValue(0);
      }
    });
  });
  auto* bar = new QProgressBar(central);
  bar->setObjectName("adv_all_bar");
  // The read counts its answers up to the maximum: a finished read is a full bar.
  bar->setRange(0, sequencer::kGaugeMaximum);
  // A hidden widget takes no room in the layout, so the pages have the bar's height until it is
  // shown.
  bar->hide();
  column->addWidget(bar);

  adv_comment = new QListWidget(central);
  adv_comment->setObjectName("adv_comment");
  // Five lines of the log; the window's height goes to the pages.
  adv_comment->setMaximumHeight(adv_comment->fontMetrics().lineSpacing() * 5 + 2 * adv_comment->frameWidth() + 4);
  column->addWidget(adv_comment);
}

// The four buttons of group 11 release one another, and with AllowAllUp a second click releases a
// pressed one, so the group can also stand with none down. SpeedButton14 has group 0: it takes
// part in no group and a click never leaves it down.
void TUserForm::CreateToolBar(QWidget* central, QVBoxLayout* column) {
  auto* panel9 = new QWidget(central);
  panel9->setObjectName("Panel9");
  auto* tools = new QHBoxLayout(panel9);
  tools->setContentsMargins(0, 0, 0, 0);
  adv_reload = new TSpeedButton("adv_reload", "Обновить", 11, panel9);
  adv_savedata = new TSpeedButton("adv_savedata", "Записать новые данные", 11, panel9);
  SpeedButton7 = new TSpeedButton("SpeedButton7", "Стоп", 11, panel9);
  SpeedButton8 = new TSpeedButton("SpeedButton8", "Соединение", 11, panel9);
  EndModem = new TSpeedButton("EndModem", "ATH", 3, panel9);
  SpeedButton14 = new TSpeedButton("SpeedButton14", "?", 0, panel9);
  for (TSpeedButton* b : {adv_reload, adv_savedata, SpeedButton7, SpeedButton8}) b->AllowAllUp = true;
  // The order in this list is the order on the bar from left to right; the stretch after it keeps
  // the buttons at the left edge.
  for (QWidget* w : std::initializer_list<QWidget*>{adv_reload, adv_savedata, SpeedButton7, SpeedButton8, EndModem,
                                                    SpeedButton14})
    tools->addWidget(w);
  tools->addStretch();
  column->addWidget(panel9);
  // While it is disabled, even a direct call of its Click() returns without running OnClick.
  adv_reload->setEnabled(false);
}

// Gives each item the object name by which WireHandlers and Named find it, so a name changed here
// must be changed there as well. This has to run before WireHandlers, which connects to the
// actions it finds.
void TUserForm::CreateMenu() {
  auto action = [this](QMenu* menu, const char* name, const char* caption) {
    QAction* a = menu->addAction(QString::fromUtf8(caption));
    a->setObjectName(name);
    return a;
  };
  QMenuBar* bar = menuBar();
  bar->setObjectName("MainMenu1");
  QAction* connect = bar->addAction("Соединение");
  connect->setObjectName("connect_menu");
  QMenu* current = bar->addMenu("Текущие значения");
  // The name goes on the menu's own action rather than on the QMenu, so that Named finds a menu
  // title as an action, just like a plain item.
  current->menuAction()->setObjectName("current_menu");
  action(current, "reload_menu", "Обновить данные");
  action(current, "print_menu", "Печать");
  action(current, "save_menu", "Сохранить как");
  action(current, "font_menu", "Изменить шрифт");
  action(current, "ShortView_menu", "Краткая информация");
  action(current, "FullView_menu", "Полная информация");
  action(current, "loadfile", "Подключить файл текущих значений");
  QMenu* set = bar->addMenu("Настройка");
  set->menuAction()->setObjectName("set_menu");
  action(set, "net_menu", "Обмен данных");
  QMenu* lang = set->addMenu("Язык интерфейса");
  lang->menuAction()->setObjectName("lang_menu");
  action(lang, "langua_menu", "Украинский");
  action(lang, "langru_menu", "Русский");
  action(lang, "langang_menu", "Английский");
}

// Needs the controls, the menu and the sequencer to be in place, since it connects to controls
// through their pointers and names.
void TUserForm::WireHandlers() {
  // The connection keeps name as a bare pointer, so it must be a string literal or otherwise
  // outlive the window.
  auto onAction = [this](const char* name, std::function<void()> fn) {
    QObject::connect(findChild<QAction*>(name), &QAction::triggered, this,
                     [name, fn = std::move(fn)] { platform::SafeCall(name, fn); });
  };
  auto onButton = [this](QWidget* w, std::function<void()> fn) {
    auto* b = qobject_cast<QAbstractButton*>(w);
    // w must not be null, and it must be a QAbstractButton for the cast to give a sender. The name
    // is copied because the text from objectName() is a temporary.
    const std::string name = w->objectName().toStdString();
    QObject::connect(b, &QAbstractButton::clicked, this, [name, fn = std::move(fn)] { platform::SafeCall(name.c_str(), fn); });
  };
  onAction("connect_menu", [this] { connect_menuClick(); });
  onAction("reload_menu", [this] { reload_menuClick(); });
  onAction("print_menu", [this] { print_menuClick(); });
  onAction("save_menu", [this] { save_menuClick(); });
  onAction("font_menu", [this] { font_menuClick(); });
  onAction("langua_menu", [this] { langua_menuClick(); });
  onAction("langru_menu", [this] { langru_menuClick(); });
  onAction("langang_menu", [this] { langang_menuClick(); });
  WireReportHandlers();
  // Speed buttons are wired through OnClick, not through Qt's clicked signal: TSpeedButton makes
  // the SafeCall itself and settles the group's state before the handler runs.
  SpeedButton14->OnClick = [this] { SpeedButton14Click(); };
  // The hook is tested at each click, as calling an empty std::function throws.
  adv_reload->OnClick = [this] { if (adv_reloadClick) adv_reloadClick(); };
  SpeedButton7->OnClick = [this] { SpeedButton7Click(); };
  onButton(findChild<QWidget*>("SelectDev1"), [this] { SelectDev1Click(); });
  onButton(findChild<QWidget*>("SelectDev2"), [this] { SelectDev2Click(); });

  SpeedButton6->OnClick = [this] { SpeedButton6Click(); };
  SpeedButton5->OnClick = [this] { SpeedButton5Click(); };
  SpeedButton11->OnClick = [this] { SpeedButton11Click(); };
  SpeedButton4->OnClick = [this] { SpeedButton4Click(); };
  SpeedButton16->OnClick = [this] { SpeedButton16Click(); };
  Adapter->OnClick = [this] { AdapterClick(); };
  Internet->OnClick = [this] { InternetClick(); };
  SpeedButton8->OnClick = [this] { SpeedButton8Click(); };
  onButton(ConnectDev, [this] { ConnectDevClick(); });
  onButton(DisConnectDev, [this] { DisConnectDevClick(); });
  // The signal also comes when code changes the text, so adv_portChange runs then as well as on
  // typing.
  QObject::connect(adv_port, &QComboBox::editTextChanged, this,
                   [this] { platform::SafeCall("adv_portChange", [this] { adv_portChange(); }); });
  TimerTestConnect.OnTimer = [this] { platform::SafeCall("TimerTestConnect", [this] { TimerTestConnectTimer(); }); };
  TimerTestConnectDEV.OnTimer = [this] {
    platform::SafeCall("TimerTestConnectDEV", [this] { TimerTestConnectDEVTimer(); });
  };
  SearchModem.OnTimer = [this] { platform::SafeCall("SearchModem", [this] { SearchModemTimer(); }); };
  Timer1.OnTimer = [this] { platform::SafeCall("Timer1", [this] { Timer1Timer(); }); };

  // The receive and modem callbacks are set before SetDeviceComm joins the device to the link, so
  // an event raised from then on finds its handler.
  NewDevCom1->OnAllReceive = [this](uint8_t* buf, int32_t size) { NewDevCom1AllReceive(buf, size); };
  ZerEdeQZ_K471->OnModemConnect = [this](void*) { ZerEdeQZ_K471ModemConnect(); };
  ZerEdeQZ_K471->OnModemDisconnect = [this](void*) { ZerEdeQZ_K471ModemDisconnect(); };
  ZerEdeQZ_K471->SetDeviceComm(NewDevCom1.get());  // hands the modem events to the link
  BeginModem->OnClick = [this] { BeginModemClick(); };
  SpeedButton10->OnClick = [this] { BeginModemClick(); };
  EndModem->OnClick = [this] { EndModemClick(); };
  onButton(ModemSearch, [this] { ModemSearchClick(); });
  onButton(BitBtn6, [this] { BitBtn6Click(); });
  onButton(BitBtn2, [this] { BitBtn2Click(); });
  onButton(BitBtn3, [this] { BitBtn3Click(); });
  onButton(BitBtn5, [this] { BitBtn5Click(); });
  InfoModem.OnTimer = [this] { platform::SafeCall("InfoModem", [this] { InfoModemTimer(); }); };
  WC1306ModemInit.OnTimer = [this] { platform::SafeCall("WC1306ModemInit", [this] { WC1306ModemInitTimer(); }); };
  SpeedButton12->OnClick = [this] { SpeedButton12Click(); };
  SpeedButton13->OnClick = [this] { SpeedButton13Click(); };
  // Choosing an entry from code also raises this signal when the index really changes, unlike
  // itemClicked below, which needs a click.
  QObject::connect(ComboBox1, &QComboBox::currentIndexChanged, this,
                   [this] { platform::SafeCall("ComboBox1", [this] { ComboBox1Change(); }); });
  AddModemName->OnClick = [this] { AddModemNameClick(); };
  DelModemName->OnClick = [this] { DelModemNameClick(); };
  QObject::connect(PhoneListBox, &QListWidget::itemClicked, this,
                   [this] { platform::SafeCall("PhoneListBox", [this] { PhoneListBoxClick(); }); });
  // textChanged follows setText too, so filling either of these fields from code runs its handler.
  QObject::connect(ModemInitString, &QLineEdit::textChanged, this,
                   [this] { platform::SafeCall("ModemInitString", [this] { ModemInitStringChange(); }); });
  QObject::connect(comment, &QLineEdit::textChanged, this,
                   [this] { platform::SafeCall("comment", [this] { commentChange(); }); });
  // Events for both fields now pass through this window's eventFilter before the fields see them.
  term_comment->installEventFilter(this);
  comment->installEventFilter(this);
  WireSettingHandlers();
  WireGasHandlers();
  WireCollectionHandlers();
  WireRangeChecks();
  WireWriteRequest();
  onAction("loadfile", [this] { loadfileClick(); });
  onButton(findChild<QWidget*>("SpeedButton15"), [this] { SpeedButton15Click(); });
  onButton(findChild<QWidget*>("BitBtn4"), [this] { BitBtn4Click(); });
  onButton(findChild<QWidget*>("BitBtn14"), [this] { BitBtn14Click(); });
  // Started last, so that its first tick finds every handler connected.
  Timer1.SetEnabled(true);
}

void TUserForm::SpeedButton7Click() { Sequencer->SpeedButton7Click(); }
void TUserForm::SelectDev1Click() { Sequencer->SelectDev1Click(); }
void TUserForm::SelectDev2Click() { Sequencer->SelectDev2Click(); }

// Logs the wording for the current language, followed by tail, which is the same in every
// language. A null from Pick means there is no wording, and then nothing is logged, not even the
// tail.
void TUserForm::Log(const Text3& text, const std::string& tail, bool select) {
  const char* chosen = Pick(text, Language);
  if (!chosen) return;
  LogSame(std::string(chosen) + tail, select);
}

void TUserForm::LogSame(const std::string& text, bool select) {
  // The time stands directly before the text, so any space between them must come with the text.
  // The oldest lines then go from the top; takeItem hands its item over to the caller, hence the
  // delete.
  adv_comment->addItem(QString::fromStdString(platform::DateTimeToStr(platform::Now()) + text));
  while (adv_comment->count() > kLogLines) delete adv_comment->takeItem(0);
  // Selecting comes after the trimming, which shifts the row numbers.
  if (select) SelectLastLogLine();
}

void TUserForm::SelectLastLogLine() {
  if (adv_comment->count() > 0) adv_comment->setCurrentRow(adv_comment->count() - 1);
}

// Qt sends a show event each time the window appears, but FormShow must run once. shown_ is set
// before the call, so that a show event arriving while FormShow is still running does not start it
// again.
void TUserForm::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (shown_) return;
  shown_ = true;
  platform::SafeCall("FormShow", [this] { FormShow(); });
}

// FormClose does its work but has no say in the closing: the event is accepted after it in any
// case.
void TUserForm::closeEvent(QCloseEvent* event) {
  platform::SafeCall("FormClose", [this] { FormClose(); });
  event->accept();
}

}  // namespace setupdesk
