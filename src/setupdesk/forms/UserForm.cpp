#include "setupdesk/forms/UserForm.h"

#include "setupdesk/sequencer/SequencerV3xx.h"

#include "setupdesk/collect/ChannelTexts.h"
#include "setupdesk/forms/FormExchangeView.h"

#include <algorithm>

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QFontMetrics>
#include <QProgressBar>
#include <QSlider>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QScrollArea>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QScrollBar>
#include <QTimer>
#include <map>

#include "components/EditDigital.h"
#include "components/FieldCaption.h"
#include "components/FieldWidth.h"
#include "components/WrappingTabBar.h"
#include "forms/chart/TChart.h"
#include "link/serial/VQRS232_Modem.h"
#include "platform/FormatSettings.h"
#include "platform/SafeCall.h"
#include "platform/WallClock.h"
#include "setupdesk/exchange/ConfiguratorProtocol.h"
#include "setupdesk/forms/CaptionSets.h"
#include "setupdesk/forms/FontColor.h"
#include "setupdesk/forms/PageArrangement.h"
#include "setupdesk/forms/LabeledEdit.h"
#include "setupdesk/forms/MainconfGlobals.h"
#include "setupdesk/forms/SpeedButton.h"
#include "setupdesk/gas/PressureUnits.h"
#include "setupdesk/gas/VerificationPresets.h"

namespace setupdesk {

constexpr uint32_t kModemAnswerWaitMs = 5000;

const char* const kWindowCaption =
    "setupdesk  v4.57  + патч на включение и отключение  перехода на летний / зимний ";

std::stringstream ModuleUploadStream(std::ios::in | std::ios::out | std::ios::binary);
std::string CurrentValuesDataPath;
std::string CurrentValuesViewPath;

namespace {

// A page's controls flow in a grid of three columns. The page's area is the
// scroll area's whole, without a frame or margins of its own: the page
// control's frame already sets it off.
class Flow {
 public:
  explicit Flow(QWidget* page) {
    auto* outer = new QVBoxLayout(page);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(page);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto* inner = new QWidget(scroll);
    grid_ = new QGridLayout(inner);
    scroll->setWidget(inner);
    outer->addWidget(scroll);
    parent_ = inner;
  }
  QWidget* Parent() const { return parent_; }
  void Add(QWidget* w, int span = 1) {
    if (column_ + span > 3) Next();
    grid_->addWidget(w, row_, column_, 1, span);
    column_ += span;
  }
  void Next() {
    ++row_;
    column_ = 0;
  }

 private:
  QWidget* parent_;
  QGridLayout* grid_;
  int row_ = 0;
  int column_ = 0;
};

QPushButton* Button(const char* name, const QString& caption, QWidget* parent) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(name);
  return b;
}

QLineEdit* Edit(const char* name, const QString& text, QWidget* parent) {
  auto* e = new QLineEdit(text, parent);
  e->setObjectName(name);
  return e;
}

// Which page a caption-set control without a place of its own lives on.
const char* PageOf(const std::string& name) {
  static const std::map<std::string, const char*> pages = {
      {"adv_ch_method", "TSCheck"}, {"adv_in", "TSCheck"},        {"adv_in_v", "TSCheck"},
      {"adv_in_k", "TSCheck"},      {"adv_in_p", "TSCheck"},      {"adv_et_v", "TSCheck"},
      {"adv_out_k", "TSCheck"},     {"adv_cf", "TSCheck"},        {"adv_vout", "TSCheck"},
      {"adv_out_pogr", "TSCheck"},  {"adv_st_meth", "TSCheck"},   {"adv_diagn", "TSInfo"},
      {"adv_control_press_text", "TSInfo"}, {"adv_control_temper_text", "TSInfo"},
      {"adv_control_flash_text", "TSInfo"}, {"adv_control_adc_text", "TSInfo"},
      {"adv_k47str", "TSAdmin"},    {"adv_dn_text", "TSAdmin"},   {"adv_counter_text", "TSAdmin"}, {"adv_boss_text", "TSAdmin"},
      {"adv_user_text", "TSAdmin"}, {"adv_name_object_text", "TSAdmin"}, {"adv_addr_object_text", "TSAdmin"},
      {"adv_seve_str", "TSAdmin"},  {"adv_intf_user", "TSAdmin"}, {"adv_userlog_text", "TSAdmin"},
      {"adv_viewt_text", "TSAdmin"}, {"adv_viewp_text", "TSAdmin"}, {"adv_netaddr_text", "TSAdmin"},
      {"adv_langv_text", "TSAdmin"}, {"adv_time", "TSAdmin"},     {"adv_userpassword_text", "TSAdmin"},
      {"adv_adminpasswd_text", "TSAdmin"}, {"adv_pre_volume", "TSAdmin"}, {"adv_set_vk_text", "TSAdmin"},
      {"adv_set_vw_text", "TSAdmin"}, {"adv_set_vc_text", "TSAdmin"}, {"adv_control_text", "TSInfo"},
      {"SaveToFile", "AutoUpdate"}, {"RepeatText", "AutoUpdate"}, {"Repeat", "AutoUpdate"},
      {"CondText", "AutoUpdate"},   {"Ptext", "AutoUpdate"},    {"Ttext", "AutoUpdate"},
      {"Qtext", "AutoUpdate"},      {"Start", "AutoUpdate"},    {"Stop", "AutoUpdate"},
      {"B302", "TSInst"},
  };
  auto it = pages.find(name);
  if (it != pages.end()) return it->second;
  if (name.size() > 4 && name.compare(name.size() - 4, 4, "_now") == 0) return "AutoUpdate";
  return "TSInst";
}

// The widest text each field of the administrator's and verification pages
// is to show whole: a number at the widest its format gives; a passport text
// as many letters as it holds, up to 28 (the name and the address hold up to
// 80: a longer one scrolls in its field, which the column widens).
struct FieldWidest {
  const char* field;
  const char* number;  // the widest number; nullptr: a text of `letters` letters
  int letters = 0;
};
const FieldWidest kFieldWidest[] = {
    {"adv_name_object_str", nullptr, 28}, {"adv_addr_object_str", nullptr, 28},
    {"adv_counter_str", nullptr, 28},     {"adv_boss_str", nullptr, 20},
    {"adv_user_str", nullptr, 20},        {"adv_dn_set", "65535"},
    {"adv_netaddr", "255"},               {"adv_set_vk", "99999999,999"},
    {"adv_set_vw", "99999999,999"},       {"adv_set_vc", "99999999,999"},
    {"adv_userpassword", "4294967295"},   {"adv_adminpasswd", "4294967295"},
    // Verification: the working and the reference volume, the temperature
    // in kelvin as the conversion gives it, the pressure in MPa; the
    // results as the check writes them.
    {"adv_test_v", "99999,999"},          {"adv_test_t", "9999,99"},
    {"adv_test_p", "99,999"},             {"adv_test_v_etalon", "99999,999"},
    {"adv_test_k", "0,9999999"},          {"adv_test_cf", "9,999999"},
    {"adv_test_vc", "99999,9999"},        {"adv_test_pogr", "-999,9999"},
};

// The design captions of the mode boxes without a caption handler.
struct FixedModeBox {
  int bit;
  const char* caption;
};
constexpr FixedModeBox kFixedModeBoxes[] = {{0, "Режим расчета С"}, {12, "ADC - не включать"}, {13, "System"}};

// The parameter controls of the configurator's settings screens that no
// caption set names: created with the window (their behaviour comes with
// the range checks, mode bits, gas and display code), by page.
struct PlainControl {
  const char* name;
  char kind;  // 'f' float edit, 'd' digits edit, 't' text edit, 'c' combo, 'l' label, 'b' button,
              // 'x' check box
  const char* page;
  const char* text;
};
constexpr PlainControl kPlainControls[] = {
    {"adv_ro", 'f', "TSInst", ""},          {"adv_xa", 'f', "TSInst", ""},
    {"adv_xy", 'f', "TSInst", ""},          {"adv_pre_ro", 'f', "TSInst", ""},
    {"adv_pre_xa", 'f', "TSInst", ""},      {"adv_pre_xy", 'f', "TSInst", ""},
    {"adv_pre_hour", 'd', "TSInst", ""},    {"adv_ta", 'f', "TSInst", ""},
    {"adv_pa", 'f', "TSInst", ""},          {"adv_pmin", 'f', "TSInst", ""},
    {"adv_pmax", 'f', "TSInst", ""},        {"adv_pmax_sensor", 'f', "TSInst", ""},
    {"adv_tmin", 'f', "TSInst", ""},        {"adv_tmax", 'f', "TSInst", ""},
    {"adv_contract", 'd', "TSInst", ""},    {"adv_cycle", 'd', "TSInst", ""},
    {"adv_cimp", 'f', "TSInst", ""},        {"adv_cimp2", 'f', "TSInst", ""},
    {"TypeCimp", 'c', "TSInst", "имп./м3\nм3/имп."},
    {"adv_qmin", 'f', "TSInst", ""},        {"adv_qmax", 'f', "TSInst", ""},
    {"adv_errwait", 'd', "TSInst", ""},     {"TimeQStop", 'f', "TSInst", ""},
    {"TimeAntiContact", 'f', "TSInst", ""}, {"adv_method", 'c', "TSInst", "NX19 мод\nGERG-91 мод\nAGA8-92DC"},
    {"HminView", 'f', "TSInst", ""},        {"HmaxView", 'f', "TSInst", ""},
    {"adv_dn_set", 'd', "TSAdmin", ""},     {"adv_netaddr", 'd', "TSAdmin", ""},
    {"adv_userlog", 'd', "TSAdmin", ""},    {"adv_set_vk", 'f', "TSAdmin", ""},
    {"adv_set_vw", 'f', "TSAdmin", ""},     {"adv_set_vc", 'f', "TSAdmin", ""},
    {"adv_userpassword", 'd', "TSAdmin", ""}, {"adv_adminpasswd", 'd', "TSAdmin", ""},
    {"adv_counter_str", 't', "TSAdmin", ""}, {"adv_boss_str", 't', "TSAdmin", ""},
    {"adv_user_str", 't', "TSAdmin", ""},   {"adv_name_object_str", 't', "TSAdmin", ""},
    {"adv_addr_object_str", 't', "TSAdmin", ""},
    {"adv_new_time", 'l', "TSAdmin", "--/--/-- --:--"}, {"adv_ch_time", 'l', "TSAdmin", "--/--/-- --:--"},
    {"adv_cort_buttom", 'b', "TSAdmin", "0 м"},
    {"SUMWINEnabled", 'x', "TSAdmin", "Включить переход на летнее / зимнее время"},
    {"TimeSUMWINDisable", 'x', "TSAdmin", "Отключить переход на летнее / зимнее время"},
    {"adv_control_press", 'l', "TSInfo", ""}, {"adv_control_temper", 'l', "TSInfo", ""},
    {"adv_control_flash", 'l', "TSInfo", ""}, {"adv_control_adc", 'l', "TSInfo", ""},
    {"adv_test_t", 'f', "TSCheck", ""},     {"adv_test_p", 'f', "TSCheck", ""},
    {"adv_test_v", 'f', "TSCheck", ""},     {"adv_test_v_etalon", 'f', "TSCheck", ""},
    {"adv_test_k", 'f', "TSCheck", ""},     {"adv_test_cf", 'f', "TSCheck", ""},
    {"adv_test_vc", 'f', "TSCheck", ""},    {"adv_test_pogr", 'f', "TSCheck", ""},
    {"SelectDev1", 'b', "TSMain", "1"},     {"SelectDev2", 'b', "TSMain", "2"},
    {"passwdText", 'd', "TSMain", ""},      {"LoadMethod", 'x', "TSMain", ""},
    {"BitBtn8", 'b', "TSMain", ""},         {"LoadLogInfo", 'b', "TSInfo", ""},
    {"BitBtn9", 'b', "TSInfo", ""},
};

}  // namespace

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
  ExchangeView = std::make_unique<TFormExchangeView>(*this);
  Sequencer = std::make_unique<sequencer::TSequencer>(*this, *ExchangeView, *ZerEdeQZ_K471);
  sequencer::RegisterStepGroups(*Sequencer);
  // The older firmware's change lines name the setting and show its value
  // in the window's language.
  if (auto* v3 = sequencer::TSequencerV3xx::Of(*Sequencer)) {
    v3->DataEditLog = [this](uint8_t code, uint32_t value) { return adv_DATAEditLog(code, value); };
    v3->CommentEditLog = [this](uint8_t code) { return adv_CommentEditLog(code); };
  }
  Transf = [this] { Sequencer->Transf(); };
  adv_reloadClick = [this] { Sequencer->adv_reloadClick(); };
  WireHandlers();
}

TUserForm::~TUserForm() {
  ZerEdeQZ_K471->BreakTransmit();
  Sequencer.reset();
  for (platform::TTimer* t : {&Timer1, &SearchModem, &TimerTestConnect, &TimerTestConnectDEV, &InfoModem,
                              &WC1306ModemInit, &TimerRepeatInfo, &FileView, &Timer2}) {
    t->SetEnabled(false);
    t->OnTimer = nullptr;
  }
  NewDevCom1->OnAllReceive = nullptr;
}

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

  // Tool bar.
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
  for (QWidget* w : std::initializer_list<QWidget*>{adv_reload, adv_savedata, SpeedButton7, SpeedButton8, EndModem,
                                                    SpeedButton14})
    tools->addWidget(w);
  tools->addStretch();
  column->addWidget(panel9);
  adv_reload->setEnabled(false);

  // Connection panel.
  Panel10 = new QWidget(central);
  Panel10->setObjectName("Panel10");
  auto* conn = new QGridLayout(Panel10);
  adv_port = new QComboBox(Panel10);
  adv_port->setObjectName("adv_port");
  adv_port->setEditable(true);
  for (int i = 1; i <= 16; ++i) adv_port->addItem(QString("COM%1").arg(i));
  adv_port->setEditText("COM2");
  // Wide enough for the widest port name it lists or holds (a device path
  // such as /dev/ttyUSB0 is longer than COM16), taken from the address and
  // time-out fields' spare room rather than theirs.
  auto fitPort = [this] {
    const QFontMetrics metrics(adv_port->font());
    int listed = 0;
    for (int i = 0; i < adv_port->count(); ++i) listed = std::max(listed, metrics.horizontalAdvance(adv_port->itemText(i)));
    const int widest = std::max(listed, metrics.horizontalAdvance(adv_port->currentText()));
    // The box's frame and arrow: what its own size holds beyond its items.
    const int chrome = adv_port->sizeHint().width() - listed;
    adv_port->setMinimumWidth(chrome + widest + metrics.averageCharWidth());
  };
  fitPort();
  // The line edit's own signal: the settings set the port with the box's
  // signals blocked.
  connect(adv_port->lineEdit(), &QLineEdit::textChanged, this, fitPort);
  auto* netText = new QLabel("Сетевой адрес", Panel10);
  netText->setObjectName("adv_net_adr_text");
  adv_net_adr = new TEditDigital(Panel10);
  adv_net_adr->setObjectName("adv_net_adr");
  adv_net_adr->setText("201");
  adv_TimeOut = Edit("adv_TimeOut", "2000", Panel10);
  SpeedButton6 = new TSpeedButton("SpeedButton6", "4800 bps", 12, Panel10);
  SpeedButton5 = new TSpeedButton("SpeedButton5", "9600 bps", 12, Panel10);
  SpeedButton4 = new TSpeedButton("SpeedButton4", "IrDA COM", 12, Panel10);
  SpeedButton16 = new TSpeedButton("SpeedButton16", "IrDA  USB", 12, Panel10);
  Adapter = new TSpeedButton("Adapter", "K47A", 12, Panel10);
  Internet = new TSpeedButton("Internet", "TCP/IP", 12, Panel10);
  SpeedButton2 = new TSpeedButton("SpeedButton2", "", 12, Panel10);
  SpeedButton6->SetDown(true);
  Internet->hide();
  SpeedButton2->hide();
  Server = Edit("Server", "", Panel10);
  Label6 = new QLabel("№", Panel10);
  Label6->setObjectName("Label6");
  Dev = Edit("Dev", "1", Panel10);
  ConnectDev = Button("ConnectDev", "Подключить", Panel10);
  DisConnectDev = Button("DisConnectDev", "Отключить", Panel10);
  for (QWidget* w : std::initializer_list<QWidget*>{Server, Label6, Dev, ConnectDev, DisConnectDev}) w->hide();
  int c = 0;
  for (QWidget* w : std::initializer_list<QWidget*>{adv_port, netText, adv_net_adr, adv_TimeOut, SpeedButton6,
                                                    SpeedButton5, SpeedButton4, SpeedButton16, Adapter, Internet,
                                                    SpeedButton2, Server, Label6, Dev, ConnectDev, DisConnectDev})
    conn->addWidget(w, c / 8, c % 8), ++c;

  // The modem group.
  GroupBoxModem = new QGroupBox(Panel10);
  GroupBoxModem->setObjectName("GroupBoxModem");
  auto* modem = new QGridLayout(GroupBoxModem);
  ModemInitString = Edit("ModemInitString", "ATD", GroupBoxModem);
  comment = Edit("comment", "comment", GroupBoxModem);
  AddModemName = new TSpeedButton("AddModemName", "+", 0, GroupBoxModem);
  DelModemName = new TSpeedButton("DelModemName", "-", 0, GroupBoxModem);
  PhoneListBox = new QListWidget(GroupBoxModem);
  PhoneListBox->setObjectName("PhoneListBox");
  BeginModem = new TSpeedButton("BeginModem", "AT >> ", 3, GroupBoxModem);
  SpeedButton10 = new TSpeedButton("SpeedButton10", "", 3, GroupBoxModem);
  SpeedButton10->SetDown(true);
  SpeedButton10->hide();
  ComboBox1 = new QComboBox(GroupBoxModem);
  ComboBox1->setObjectName("ComboBox1");
  ComboBox1->addItems({"Прямое соединение", "GSM modem", "LINE модем"});
  ComboBox1->hide();
  SpeedButton12 = new TSpeedButton("SpeedButton12", "GSM", 14, GroupBoxModem);
  SpeedButton13 = new TSpeedButton("SpeedButton13", "ACORP", 14, GroupBoxModem);
  SpeedButton12->hide();
  SpeedButton13->hide();
  modem->addWidget(ModemInitString, 0, 0);
  modem->addWidget(BeginModem, 0, 1);
  modem->addWidget(comment, 1, 0);
  modem->addWidget(AddModemName, 1, 1);
  modem->addWidget(DelModemName, 1, 2);
  // The list beside the two edits, as high as they are: the open
  // connection panel leaves the pages below their lines.
  modem->addWidget(PhoneListBox, 0, 3, 2, 1);
  modem->setColumnStretch(0, 1);
  modem->setColumnStretch(3, 2);
  PhoneListBox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
  modem->addWidget(SpeedButton10, 3, 0);
  modem->addWidget(ComboBox1, 3, 1);
  modem->addWidget(SpeedButton12, 3, 2);
  modem->addWidget(SpeedButton13, 3, 3);
  conn->addWidget(GroupBoxModem, 2, 0, 1, 8);
  column->addWidget(Panel10);

  // Pages.
  PageControl1 = new QTabWidget(central);
  PageControl1->setObjectName("PageControl1");
  std::map<std::string, Flow*> flows;
  std::vector<std::unique_ptr<Flow>> flowStore;
  for (const char* name : {"TSMain", "TSInst", "TSAdmin", "TSInfo", "TSCheck", "TSModem", "AutoUpdate"}) {
    auto* page = new QWidget(PageControl1);
    page->setObjectName(name);
    PageControl1->addTab(page, name);
    if (std::string(name) == "TSMain" || std::string(name) == "TSModem") continue;
    flowStore.push_back(std::make_unique<Flow>(page));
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

  // Main page: the report pane.
  CreateReportControls(PageControl1->widget(0));

  // Console page.
  auto* modemPage = PageControl1->widget(5);
  auto* modemBox = new QGridLayout(modemPage);
  term_comment = new QPlainTextEdit(modemPage);
  term_comment->setObjectName("term_comment");
  term_comment->setToolTip("AT + Enter");
  BitBtn5 = Button("BitBtn5", "Очистить", modemPage);
  BitBtn5->setToolTip("Очистка поля ввода/вывода данных");
  BitBtn3 = Button("BitBtn3", "Сохранить", modemPage);
  BitBtn3->setToolTip("Сохранить  историю ввода/ответы/конфигурацию модема в файл");
  BitBtn6 = Button("BitBtn6", "ATI", modemPage);
  BitBtn6->setToolTip("Описание модема: Название и  текущие  настройки ");
  SpeedButton11 = new TSpeedButton("SpeedButton11", "COM 115k WaveCom GSM", 12, modemPage);
  BitBtn2 = Button("BitBtn2", "Wavecom 1306B", modemPage);
  ModemSearch = Button("ModemSearch", "ModemSearch", modemPage);
  ModemSearch->setToolTip(BitBtn6->toolTip());
  BitBtn2->hide();
  ModemSearch->hide();
  modemBox->addWidget(term_comment, 0, 0, 1, 6);
  int m = 0;
  for (QWidget* w : std::initializer_list<QWidget*>{BitBtn5, BitBtn3, BitBtn6, SpeedButton11, BitBtn2, ModemSearch})
    modemBox->addWidget(w, 1, m++);

  // Data-collection page: the path, the period and the check box.
  PathLog = Edit("PathLog", "", flows["AutoUpdate"]->Parent());
  TimeRepeat = Edit("TimeRepeat", "", flows["AutoUpdate"]->Parent());
  flows["AutoUpdate"]->Add(PathLog, 2);
  flows["AutoUpdate"]->Add(TimeRepeat);
  PathLog->setEnabled(false);
  Start = new TSpeedButton("Start", "Старт", 15, flows["AutoUpdate"]->Parent());
  Stop = new TSpeedButton("Stop", "Стоп", 15, flows["AutoUpdate"]->Parent());
  Stop->SetDown(true);
  flows["AutoUpdate"]->Add(Start);
  flows["AutoUpdate"]->Add(Stop);
  flows["AutoUpdate"]->Add(Button("SpeedButton15", "...", flows["AutoUpdate"]->Parent()));
  flows["AutoUpdate"]->Add(Button("BitBtn4", "Открыть файл  cnl ", flows["AutoUpdate"]->Parent()));
  {
    auto* channels = new QWidget(flows["AutoUpdate"]->Parent());
    CreateCollectionControls(channels);
    flows["AutoUpdate"]->Add(channels, 3);
    flows["AutoUpdate"]->Next();
  }

  // Installation page: the composition panel, and the gas tools.
  {
    auto* gasPanel = new QWidget(flows["TSInst"]->Parent());
    auto* checkPanel = new QWidget(flows["TSCheck"]->Parent());
    CreateGasControls(gasPanel, checkPanel);
    flows["TSInst"]->Add(gasPanel, 3);
    flows["TSInst"]->Next();
    flows["TSCheck"]->Add(checkPanel, 3);
    flows["TSCheck"]->Next();
  }

  // The drop-down lists whose items a language switch replaces.
  for (auto [name, member] : {std::pair{"adv_viewt", &adv_viewt}, std::pair{"adv_viewp", &adv_viewp},
                              std::pair{"adv_langv", &adv_langv}, std::pair{"adv_typefm", &adv_typefm},
                              std::pair{"adv_savelogQmin", &adv_savelogQmin}}) {
    Flow* flow = flows[std::string(name) == "adv_typefm" || std::string(name) == "adv_savelogQmin" ? "TSInst"
                                                                                                  : "TSAdmin"];
    *member = new QComboBox(flow->Parent());
    (*member)->setObjectName(name);
    flow->Add(*member);
  }

  // Every other control a caption set names, on its page.
  for (const CaptionRow& row : CaptionRows()) {
    if (row.kind == TextKind::kTab || row.kind == TextKind::kMenu || row.kind == TextKind::kHint ||
        row.kind == TextKind::kItems || findChild<QWidget*>(row.control))
      continue;
    Flow* flow = flows[PageOf(row.control)];
    QWidget* parentWidget = flow ? flow->Parent() : central;
    QWidget* w = nullptr;
    switch (row.kind) {
      case TextKind::kButton: w = Button(row.control, QString::fromUtf8(row.text[1]), parentWidget); break;
      case TextKind::kGroupBox: w = new QGroupBox(QString::fromUtf8(row.text[1]), parentWidget); break;
      case TextKind::kCheckBox: w = new QCheckBox(QString::fromUtf8(row.text[1]), parentWidget); break;
      case TextKind::kEditLabel: w = new TLabeledEdit(row.control, parentWidget); break;
      default: w = new TFieldCaption(QString::fromUtf8(row.text[1]), parentWidget); break;
    }
    w->setObjectName(row.control);
    if (flow) flow->Add(w, row.kind == TextKind::kGroupBox ? 3 : 1);
  }
  for (const PlainControl& c : kPlainControls) {
    Flow* flow = flows[c.page];
    QWidget* parentWidget = flow ? flow->Parent() : central;
    QWidget* w = nullptr;
    const QString text = QString::fromUtf8(c.text);
    switch (c.kind) {
      case 'f':
      case 'd': {
        auto* e = new TEditDigital(parentWidget);
        e->DigitalType = c.kind == 'f' ? deFloat : deSerial;
        w = e;
        break;
      }
      case 't': w = new QLineEdit(parentWidget); break;
      case 'c': {
        auto* combo = new QComboBox(parentWidget);
        combo->addItems(text.split('\n'));
        w = combo;
        break;
      }
      case 'b': w = new QPushButton(text, parentWidget); break;
      case 'x': w = new QCheckBox(text, parentWidget); break;
      default: w = new QLabel(text, parentWidget); break;
    }
    w->setObjectName(c.name);
    if (flow) flow->Add(w);
  }
  findChild<QWidget*>("adv_cort_buttom")->setEnabled(false);
  // Nothing read: no summer/winter switch to change yet.
  findChild<QWidget*>("SUMWINEnabled")->setEnabled(false);
  findChild<QWidget*>("TimeSUMWINDisable")->setEnabled(false);
  findChild<QWidget*>("LoadMethod")->hide();
  // The main page holds the report alone: the write's password and the
  // module buttons stand in the tool bar, beside the write button they serve.
  {
    auto* bar = static_cast<QBoxLayout*>(findChild<QWidget*>("Panel9")->layout());
    int at = bar->indexOf(findChild<QWidget*>("adv_savedata")) + 1;
    auto* password = findChild<QLineEdit*>("passwdText");
    password->setEchoMode(QLineEdit::Password);
    password->setMaximumWidth(password->fontMetrics().horizontalAdvance(QString(12, QChar('0'))));
    bar->insertWidget(at++, password);
    for (const char* name : {"SelectDev1", "SelectDev2"}) {
      auto* module = findChild<QPushButton*>(name);
      module->setMaximumWidth(module->fontMetrics().horizontalAdvance(QStringLiteral("0000")));
      bar->insertWidget(at++, module);
    }
  }
  for (const char* name : {"adv_pre_ro", "adv_pre_xa", "adv_pre_xy", "adv_set_vw"})
    findChild<QWidget*>(name)->setEnabled(false);
  auto* trackBar = new QSlider(Qt::Horizontal, flows["TSAdmin"]->Parent());
  trackBar->setObjectName("TrackBar1");
  trackBar->setRange(-15, 15);
  flows["TSAdmin"]->Add(trackBar);
  auto* preDate = new QDateEdit(flows["TSInst"]->Parent());
  preDate->setObjectName("adv_pre_date");
  flows["TSInst"]->Add(preDate);
  CreateWriteControls(flows["TSInst"]->Parent(), flows["TSAdmin"]->Parent());
  flows["TSInst"]->Add(findChild<QWidget*>("ProgressBarLoadMethod"));
  for (const char* name : {"adv_save_lagv", "TimeSUMWINDisable"}) flows["TSAdmin"]->Add(findChild<QWidget*>(name));
  // The administrator's lists as wide as their longest item in the
  // language shown: a caption wraps before a list is cut.
  for (QComboBox* list : {adv_viewt, adv_viewp, adv_langv}) {
    list->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    list->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
  }
  for (const FieldWidest& f : kFieldWidest) {
    auto* field = findChild<QLineEdit*>(f.field);
    // A letter of middle width for the texts: the field is then no wider
    // than the page allows, and the column gives it the rest.
    const QString widest = f.number ? QString::fromUtf8(f.number) : QString(f.letters, QChar(0x043E));
    components::FitFieldToTexts(*field, {widest, QString(widest).replace(',', '.')});
    // No wider than that unless the column has room to spare: its caption
    // keeps its line.
    field->setSizePolicy(QSizePolicy::Ignored, field->sizePolicy().verticalPolicy());
  }
  // Each caption beside its field, each group box around its controls.
  ArrangePage(flows["TSInst"]->Parent(), SettingsPageSections());
  ArrangePage(flows["TSAdmin"]->Parent(), AdminPageSections());
  ArrangePage(flows["TSCheck"]->Parent(), CheckPageSections());
  // A page shows its beginning when it is first opened, wherever the
  // focus of its controls would scroll it.
  QObject::connect(PageControl1, &QTabWidget::currentChanged, this, [this](int index) {
    QWidget* page = PageControl1->widget(index);
    if (!page || page->property("opened").toBool()) return;
    page->setProperty("opened", true);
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
  bar->hide();
  column->addWidget(bar);
  adv_st_meth = findChild<QWidget*>("adv_st_meth");
  SaveToFile = findChild<QCheckBox*>("SaveToFile");
  findChild<QWidget*>("adv_exe")->hide();
  TrackBar1 = trackBar;
  adv_cort_buttom = findChild<QPushButton*>("adv_cort_buttom");
  adv_new_time = findChild<QLabel*>("adv_new_time");
  adv_ch_time = findChild<QLabel*>("adv_ch_time");
  adv_set_vk = findChild<TEditDigital*>("adv_set_vk");
  adv_set_vw = findChild<TEditDigital*>("adv_set_vw");
  adv_set_vc = findChild<TEditDigital*>("adv_set_vc");
  adv_userpassword = findChild<TEditDigital*>("adv_userpassword");
  adv_adminpasswd = findChild<TEditDigital*>("adv_adminpasswd");
  adv_exe = findChild<QCheckBox*>("adv_exe");
  adv_method = findChild<QComboBox*>("adv_method");
  adv_ro = findChild<TEditDigital*>("adv_ro");
  adv_xa = findChild<TEditDigital*>("adv_xa");
  adv_xy = findChild<TEditDigital*>("adv_xy");
  HminView = findChild<QLineEdit*>("HminView");
  HmaxView = findChild<QLineEdit*>("HmaxView");
  HminView->setReadOnly(true);
  HmaxView->setReadOnly(true);
  LoadMethod = findChild<QCheckBox*>("LoadMethod");
  adv_test_t = findChild<TEditDigital*>("adv_test_t");
  adv_test_p = findChild<TEditDigital*>("adv_test_p");
  adv_test_v = findChild<TEditDigital*>("adv_test_v");
  adv_test_v_etalon = findChild<TEditDigital*>("adv_test_v_etalon");
  adv_test_v->setText("200");
  for (QLabel* clock : {adv_new_time, adv_ch_time}) {
    QFont bold = clock->font();
    bold.setBold(true);
    clock->setFont(bold);
  }
  SetFontColor(adv_new_time, Qt::darkGreen);
  for (QWidget* w : std::initializer_list<QWidget*>{adv_set_vk, adv_set_vw, adv_set_vc, adv_userpassword,
                                                    adv_adminpasswd})
    SetFontColor(w, Qt::red);
  ProgressBarTimeRepeat = new QProgressBar(flows["AutoUpdate"]->Parent());
  ProgressBarTimeRepeat->setObjectName("ProgressBarTimeRepeat");
  ProgressBarTimeRepeat->setValue(0);
  flows["AutoUpdate"]->Add(ProgressBarTimeRepeat, 3);

  // Mode check boxes in their group box.
  auto* modeGroup = findChild<QGroupBox*>("adv_control_text");
  auto* modeLayout = new QVBoxLayout(modeGroup);
  for (int bit = 0; bit < 16; ++bit) {
    if (bit == 5) continue;
    auto* box = new QCheckBox(modeGroup);
    box->setObjectName(QString("adv_bit0x%1").arg(1u << bit, 0, 16));
    modeLayout->addWidget(box);
    ModeBox[bit] = box;
  }
  for (const FixedModeBox& f : kFixedModeBoxes) ModeBox[f.bit]->setText(QString::fromUtf8(f.caption));
  ModeBox[0]->setEnabled(false);
  ModeBox[12]->hide();
  ModeBox[13]->hide();
  ModeBox[13]->setEnabled(false);
  ArrangePage(flows["TSInfo"]->Parent(), InfoPageSections());
  ModeBox[14]->hide();
  ModeBox[15]->hide();
  // The form's own captions: Russian, unchecked.
  for (int row = 0; row < kModeRows; ++row) {
    int bit = 0;
    while ((1u << bit) != kModeRowBits[row]) ++bit;
    ModeBox[bit]->setText(QString::fromUtf8(ModeCaptions[row * 3 + 1]) + QString::fromUtf8(kModeOffSuffix[1]));
  }

  adv_comment = new QListWidget(central);
  adv_comment->setObjectName("adv_comment");
  // Five lines of the log; the window's height goes to the pages.
  adv_comment->setMaximumHeight(adv_comment->fontMetrics().lineSpacing() * 5 + 2 * adv_comment->frameWidth() + 4);
  column->addWidget(adv_comment);
}

void TUserForm::CreateGasControls(QWidget* installPage, QWidget* checkPage) {
  // The composition panel: the grid, the sum, the write button, the kind of
  // fractions; usable only while the AGA8-92DC method is chosen.
  auto* install = new QGridLayout(installPage);
  Panel2 = new QWidget(installPage);
  Panel2->setObjectName("Panel2");
  auto* panel = new QGridLayout(Panel2);
  StringGrid1 = new QTableWidget(19, 2, Panel2);
  StringGrid1->setObjectName("StringGrid1");
  StringGrid1->horizontalHeader()->hide();
  StringGrid1->verticalHeader()->hide();
  StringGrid1->setMinimumHeight(260);
  auto* lb301 = new QLabel("Введено : %", Panel2);
  lb301->setObjectName("Lb301");
  Ed301 = new TEditDigital(Panel2);
  Ed301->setObjectName("Ed301");
  Ed301->DigitalType = deFloat;
  Ed301->setReadOnly(true);
  B302 = Button("B302", "Записать новые данные AGA8-92DC", Panel2);
  B302->setEnabled(false);
  BitBtn1 = Button("BitBtn1", "AGA8", Panel2);
  BitBtn1->hide();
  auto* kind = new QGroupBox(Panel2);
  kind->setObjectName("GroupBox17");
  auto* kindBox = new QHBoxLayout(kind);
  RadioButton1 = new QRadioButton("Молярные", kind);
  RadioButton1->setObjectName("RadioButton1");
  RadioButton1->setChecked(true);
  RadioButton2 = new QRadioButton("Объемные", kind);
  RadioButton2->setObjectName("RadioButton2");
  kindBox->addWidget(RadioButton1);
  kindBox->addWidget(RadioButton2);
  panel->addWidget(StringGrid1, 0, 0, 1, 3);
  panel->addWidget(lb301, 1, 0);
  panel->addWidget(Ed301, 1, 1);
  panel->addWidget(B302, 1, 2);
  panel->addWidget(kind, 2, 0, 1, 3);
  panel->addWidget(BitBtn1, 3, 0);
  install->addWidget(Panel2, 0, 0, 1, 2);
  auto* loadSet = Button("SpeedButton1", "Загрузить состав из файла", installPage);
  CommentSet = Edit("CommentSet", "", installPage);
  install->addWidget(loadSet, 1, 0);
  install->addWidget(CommentSet, 1, 1);

  // The verification presets, the check-gas and kelvin buttons and the
  // pressure converter.
  auto* check = new QGridLayout(checkPage);
  ListBox3 = new QListWidget(checkPage);
  ListBox3->setObjectName("ListBox3");
  for (const VerificationPreset& p : kVerificationPresets) ListBox3->addItem(QString::fromUtf8(p.item));
  // Five presets in sight, the rest by scrolling the list: the page's
  // groups below it stay within the page.
  ListBox3->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
  ListBox3->setMinimumHeight(ListBox3->fontMetrics().lineSpacing() * 5 + 2 * ListBox3->frameWidth() + 4);
  auto* checkGas = Button("SpeedButton9", "Ro, Xa, Xy", checkPage);
  auto* toKelvin = Button("ConvCtoK", "`C >> K", checkPage);
  TypeIn = new QComboBox(checkPage);
  TypeIn->setObjectName("TypeIn");
  TypeOut = new QComboBox(checkPage);
  TypeOut->setObjectName("TypeOut");
  for (QComboBox* units : {TypeIn, TypeOut}) {
    for (const char* unit : kPressureUnitNames) units->addItem(QString::fromUtf8(unit));
    units->setCurrentIndex(0);
  }
  InData = Edit("InData", "1", checkPage);
  OutData = Edit("OutData", "", checkPage);
  auto* convert = Button("BitBtn7", ">>", checkPage);
  check->addWidget(ListBox3, 0, 0, 3, 1);
  check->addWidget(checkGas, 0, 1);
  check->addWidget(toKelvin, 1, 1);
  check->addWidget(InData, 3, 0);
  check->addWidget(TypeIn, 3, 1);
  check->addWidget(convert, 3, 2);
  check->addWidget(OutData, 3, 3);
  check->addWidget(TypeOut, 3, 4);

  L1 = new QLabel(statusBar());
  L1->setObjectName("L1");
  statusBar()->addWidget(L1, 1);
}

void TUserForm::CreateCollectionControls(QWidget* page) {
  // Per channel the values a caption set does not name (two a row: four
  // whole values side by side are wider than the window), the ten-line log
  // and the state labels; then the copies of both channels and the chart.
  constexpr int kChannelRows = 4;
  auto* grid = new QGridLayout(page);
  const char* const stat[3] = {"StatP", "StatT", "StatQ"};
  for (int c = 0; c < 2; ++c) {
    const QString n = QString::number(c + 1);
    int column = 0;
    for (const char* v : {"Pn", "Tn", "Pw", "Tw"}) {
      auto* e = new TLabeledEdit(QString(v) + n + "_now", page);
      e->EditLabel->setText(v);
      // Wide enough for the widest text of the value's format.
      components::FitFieldToTexts(*e->Edit, {QString::fromStdString(PressureNowText(-99.99999)),
                                             QString::fromStdString(TemperatureNowText(-999.999))});
      grid->addWidget(e, c * kChannelRows + column / 2, column % 2);
      ++column;
    }
    for (int k = 0; k < 3; ++k) {
      auto* label = new QLabel(page);
      label->setObjectName(QString(stat[k]) + (c == 0 ? "" : "2"));
      StatLabel[c][k] = label;
      grid->addWidget(label, c * kChannelRows + 2, k);
    }
    auto* log = new QListWidget(page);
    log->setObjectName("LogDev" + n);
    for (int line = 1; line <= 10; ++line) log->addItem(QString("%1 ------------------").arg(line, 2, 10, QChar('0')));
    grid->addWidget(log, c * kChannelRows + 3, 0, 1, 4);
    (c == 0 ? LogDev1 : LogDev2) = log;
  }
  int column = 0;
  for (const char* name : {"ADD_Vw1_now", "ADD_Vw2_now", "ADD_Qw1_now", "ADD_Qw2_now", "ADD_Qc1_now", "ADD_Qc2_now"})
    grid->addWidget(Edit(name, "", page), 2 * kChannelRows + column / 3, column % 3), ++column;
  ViewCH1 = new QCheckBox("график ВЧ", page);
  ViewCH1->setObjectName("ViewCH1");
  ViewCH2 = new QCheckBox("график НЧ", page);
  ViewCH2->setObjectName("ViewCH2");
  ViewCH1->setChecked(true);
  ViewCH2->setChecked(true);
  grid->addWidget(ViewCH1, 2 * kChannelRows + 2, 0);
  grid->addWidget(ViewCH2, 2 * kChannelRows + 2, 1);
  grid->addWidget(Button("BitBtn14", "Очистить", page), 2 * kChannelRows + 2, 2);
  Chart1 = new forms::TChart(page);
  Chart1->setObjectName("Chart1");
  Chart1->setMinimumHeight(220);
  grid->addWidget(Chart1, 2 * kChannelRows + 3, 0, 1, 4);
  BitBtn14Click();  // the two series
}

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

void TUserForm::WireHandlers() {
  auto onAction = [this](const char* name, std::function<void()> fn) {
    QObject::connect(findChild<QAction*>(name), &QAction::triggered, this,
                     [name, fn = std::move(fn)] { platform::SafeCall(name, fn); });
  };
  auto onButton = [this](QWidget* w, std::function<void()> fn) {
    auto* b = qobject_cast<QAbstractButton*>(w);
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
  SpeedButton14->OnClick = [this] { SpeedButton14Click(); };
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
  QObject::connect(adv_port, &QComboBox::editTextChanged, this,
                   [this] { platform::SafeCall("adv_portChange", [this] { adv_portChange(); }); });
  TimerTestConnect.OnTimer = [this] { platform::SafeCall("TimerTestConnect", [this] { TimerTestConnectTimer(); }); };
  TimerTestConnectDEV.OnTimer = [this] {
    platform::SafeCall("TimerTestConnectDEV", [this] { TimerTestConnectDEVTimer(); });
  };
  SearchModem.OnTimer = [this] { platform::SafeCall("SearchModem", [this] { SearchModemTimer(); }); };
  Timer1.OnTimer = [this] { platform::SafeCall("Timer1", [this] { Timer1Timer(); }); };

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
  QObject::connect(ComboBox1, &QComboBox::currentIndexChanged, this,
                   [this] { platform::SafeCall("ComboBox1", [this] { ComboBox1Change(); }); });
  AddModemName->OnClick = [this] { AddModemNameClick(); };
  DelModemName->OnClick = [this] { DelModemNameClick(); };
  QObject::connect(PhoneListBox, &QListWidget::itemClicked, this,
                   [this] { platform::SafeCall("PhoneListBox", [this] { PhoneListBoxClick(); }); });
  QObject::connect(ModemInitString, &QLineEdit::textChanged, this,
                   [this] { platform::SafeCall("ModemInitString", [this] { ModemInitStringChange(); }); });
  QObject::connect(comment, &QLineEdit::textChanged, this,
                   [this] { platform::SafeCall("comment", [this] { commentChange(); }); });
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
  Timer1.SetEnabled(true);
}

void TUserForm::SpeedButton7Click() { Sequencer->SpeedButton7Click(); }
void TUserForm::SelectDev1Click() { Sequencer->SelectDev1Click(); }
void TUserForm::SelectDev2Click() { Sequencer->SelectDev2Click(); }

void TUserForm::Log(const Text3& text, const std::string& tail, bool select) {
  const char* chosen = Pick(text, Language);
  if (!chosen) return;
  LogSame(std::string(chosen) + tail, select);
}

void TUserForm::LogSame(const std::string& text, bool select) {
  adv_comment->addItem(QString::fromStdString(platform::DateTimeToStr(platform::Now()) + text));
  if (select) SelectLastLogLine();
}

void TUserForm::SelectLastLogLine() {
  if (adv_comment->count() > 0) adv_comment->setCurrentRow(adv_comment->count() - 1);
}

void TUserForm::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (shown_) return;
  shown_ = true;
  platform::SafeCall("FormShow", [this] { FormShow(); });
}

void TUserForm::closeEvent(QCloseEvent* event) {
  platform::SafeCall("FormClose", [this] { FormClose(); });
  event->accept();
}

}  // namespace setupdesk
