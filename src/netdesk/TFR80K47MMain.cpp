#include "netdesk/TFR80K47MMain.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cerrno>
#include <cstring>

#include "components/FormStatus.h"
#include "components/StatusLine.h"
#include "link/serial/PortNames.h"
#include "link/serial/VQRS232_Modem.h"
#include "netdesk/ConnectTexts.h"
#include "netdesk/NetDeskSettings.h"
#include "netdesk/NetDeskTexts.h"
#include "netdesk/PortReopen.h"
#include "link/protocol/NewDevCom.h"
#include "link/r80/ZerEdeQZ_6x6.h"
#include "netdesk/SystemPorts.h"
#include "netdesk/TFGrups.h"
#include "netdesk/TFPrint.h"
#include "netdesk/TFPrintGrup.h"
#include "netdesk/TFR80MSetup.h"
#include "registry/K47NetWork.h"
#include "registry/Langvige.h"
#include "registry/R80M_DataDevice.h"
#include "registry/R80M_DataModule.h"
#include "platform/FileAsideReport.h"
#include "platform/FileNotRead.h"
#include "platform/FormatSettings.h"
#include "platform/IniFile.h"
#include "platform/MessageService.h"
#include "platform/Paths.h"
#include "platform/QtTranslations.h"
#include "platform/SafeCall.h"
#include "platform/LazyStandardIcon.h"

namespace netdesk {

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }

template <class F>
void Wire(QAction* action, const char* name, F fn) {
  QObject::connect(action, &QAction::triggered, action, [name, fn] { platform::SafeCall(name, fn); });
}
template <class F>
void Wire(QToolButton* button, const char* name, F fn) {
  QObject::connect(button, &QToolButton::clicked, button, [name, fn] { platform::SafeCall(name, fn); });
}
}  // namespace

TFR80K47MMain::TFR80K47MMain(QWidget* parent) : QMainWindow(parent) {
  BuildForm();
  DateTimeQZ1.ShowSecond = true;
  for (platform::TTimer* t : {&TimerModemConnect, &TimerUpdataGrups, &Timer3}) t->SetSingleShot(true);
  TimerModemConnect.OnTimer = [this] { platform::SafeCall("TimerModemConnectTimer", [this] { TimerModemConnectTimer(); }); };
  TimerUpdataGrups.OnTimer = [this] { platform::SafeCall("TimerUpdataGrupsTimer", [this] { TimerUpdataGrupsTimer(); }); };
  Timer3.OnTimer = [this] { platform::SafeCall("Timer3Timer", [this] { Timer3Timer(); }); };
  TimerPortWatch.OnTimer = [this] { platform::SafeCall("TimerPortWatchTimer", [this] { TimerPortWatchTimer(); }); };
  TimerPortWatch.SetEnabled(true);

  for (int i = 0; i < kPortSlots; ++i) {
    NewDevCom[i] = std::make_unique<TNewDevCom>(this);
    NewDevCom[i]->SetCommNet("COM0");
    NewDevCom[i]->SetBaudRate(br4800);
    NewDevCom[i]->SetBaudValue(4800);
    Ports[i] = NewDevCom[i].get();
  }
  NewDevCom[3]->SetLengthPacket(1);
  ZerEdeQZ6x6 = std::make_unique<TZerEdeQZ_6x6>(this);
  ZerEdeQZ6x6->SetMasterNetAddress(240);
  ZerEdeQZ6x6->SetSlaveNetAddress(5);
  ZerEdeQZ6x6->SetTimeOut(1000);
  ZerEdeQZ6x6->SetTimePackage(1);
  ZerEdeQZ6x6->NullByteEnabled = false;
  ZerEdeQZ6x6->OnModemConnect = [this](void*) {
    platform::SafeCall("ZerEdeQZ6x6ModemConnect", [this] { ZerEdeQZ6x6ModemConnect(); });
  };
  ZerEdeQZ6x6->OnModemDisconnect = [this](void*) {
    platform::SafeCall("ZerEdeQZ6x6ModemDisconnect", [this] { ZerEdeQZ6x6ModemDisconnect(); });
  };
  ZerEdeQZ6x6->OnPortError = [this](const std::string& reason) {
    platform::SafeCall("ZerEdeQZ6x6PortError", [&] { DialPortError(reason); });
  };

  FGrups = new TFGrups(this);
}

TFR80K47MMain::~TFR80K47MMain() = default;

void TFR80K47MMain::BuildForm() {
  setObjectName("FR80K47MMain");
  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(0, 0, 0, 0);

  Panel2 = new QWidget(central);
  auto* bar = new QHBoxLayout(Panel2);
  auto makeButton = [&](const char* name, QStyle::StandardPixmap glyph) {
    auto* b = new QToolButton(Panel2);
    b->setObjectName(name);
    b->setFixedSize(40, 40);
    b->setIcon(platform::LazyStandardIcon(glyph));
    b->setIconSize(QSize(28, 28));
    bar->addWidget(b);
    return b;
  };
  SBNewConnect = makeButton("SBNewConnect", QStyle::SP_FileDialogNewFolder);
  SBUpDateBaza = makeButton("SBUpDateBaza", QStyle::SP_BrowserReload);
  SBBreak = makeButton("SBBreak", QStyle::SP_DialogSaveButton);
  SBView = makeButton("SBView", QStyle::SP_FileDialogContentsView);
  SBLoger = makeButton("SBLoger", QStyle::SP_DriveHDIcon);
  SBSetup = makeButton("SBSetup", QStyle::SP_FileDialogDetailedView);
  SBPrint = makeButton("SBPrint", QStyle::SP_FileIcon);
  SBGrups = makeButton("SBGrups", QStyle::SP_DirIcon);
  CBGrups1 = new QComboBox(Panel2);
  CBGrups1->setEditable(true);
  CBGrups1->setInsertPolicy(QComboBox::NoInsert);
  CBGrups1->setMinimumWidth(140);
  bar->addWidget(CBGrups1);
  Edit1 = new QLineEdit(Panel2);
  bar->addWidget(Edit1);
  layout->addWidget(Panel2);

  Splitter1 = new QSplitter(Qt::Vertical, central);
  TreeView1 = new QTreeWidget(Splitter1);
  TreeView1->setHeaderHidden(true);
  TreeView1->setMinimumHeight(10);
  TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  TreeView1->setContextMenuPolicy(Qt::CustomContextMenu);
  Memo1 = new QPlainTextEdit(Splitter1);
  Splitter1->setChildrenCollapsible(false);
  Splitter1->setSizes({197, 200});
  layout->addWidget(Splitter1, 1);
  setCentralWidget(central);

  FormStatus1 = new TFormStatus(this);
  FormStatus1->SP_Left = FormStatus1->SP_Top = FormStatus1->SP_Width = FormStatus1->SP_Height = true;

  // One line whatever a library or the scan writes there: a longer text
  // ends in "…" and shows whole as the line's tooltip.
  LStatus = new TStatusLine("OK", this);
  SetStatusTag(LStatus, 800);
  statusBar()->addWidget(LStatus, 1);

  PopupMenu1 = new QMenu(this);
  NewConnect1 = PopupMenu1->addAction("NewConnect1");
  UpDateBaza1 = PopupMenu1->addAction("UpDateBaza1");
  View1 = PopupMenu1->addAction("View1");
  Setup1 = PopupMenu1->addAction("Setup1");
  Print1 = PopupMenu1->addAction("Print1");
  Grups1 = PopupMenu1->addAction("Grups1");
  Remove1 = PopupMenu1->addAction("Remove1");
  Resetting = PopupMenu1->addAction("Resetting");
  SetParametrK47 = PopupMenu1->addAction("SetParametrK47");
  for (QAction* hidden : {View1, Setup1, Remove1, SetParametrK47}) hidden->setVisible(false);

  connect(Splitter1, &QSplitter::splitterMoved, this,
          [this] { platform::SafeCall("Splitter1Moved", [this] { Splitter1Moved(); }); });
  Wire(Resetting, "ResettingClick", [this] { ResettingClick(); });
  Wire(NewConnect1, "NewConnect1Click", [this] { NewConnect1Click(); });
  Wire(SBNewConnect, "SBNewConnectClick", [this] { NewConnect1Click(); });
  Wire(UpDateBaza1, "UpDateBaza1Click", [this] { UpDateBaza1Click(); });
  Wire(SBUpDateBaza, "SBUpDateBazaClick", [this] { UpDateBaza1Click(); });
  Wire(View1, "View1Click", [this] { View1Click(); });
  Wire(SBView, "SBViewClick", [this] { View1Click(); });
  Wire(Setup1, "Setup1Click", [this] { Setup1Click(); });
  Wire(SBSetup, "SBSetupClick", [this] { Setup1Click(); });
  Wire(Print1, "Print1Click", [this] { Print1Click(); });
  Wire(SBPrint, "SBPrintClick", [this] { Print1Click(); });
  Wire(Grups1, "Grups1Click", [this] { Grups1Click(); });
  Wire(SBGrups, "SBGrupsClick", [this] { Grups1Click(); });
  Wire(Remove1, "Remove1Click", [this] { Remove1Click(); });
  Wire(SetParametrK47, "SetParametrK47Click", [this] { SetParametrK47Click(); });
  Wire(SBBreak, "SBBreakClick", [this] { SBBreakClick(); });
  Wire(SBLoger, "SBLogerClick", [this] { SBLogerClick(); });
  connect(CBGrups1, &QComboBox::activated, this,
          [this] { platform::SafeCall("CBGrups1Change", [this] { CBGrups1Change(); }); });
  connect(CBGrups1->lineEdit(), &QLineEdit::textEdited, this,
          [this] { platform::SafeCall("CBGrups1Change", [this] { CBGrups1Change(); }); });
  connect(Edit1, &QLineEdit::returnPressed, this,
          [this] { platform::SafeCall("Edit1KeyPress", [this] { Edit1KeyPress(Qt::Key_Return); }); });
  connect(TreeView1, &QTreeWidget::itemPressed, this, [this](QTreeWidgetItem* node) {
    platform::SafeCall("TreeView1MouseDown", [this, node] { TreeView1MouseDown(node); });
  });
  connect(TreeView1, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    platform::SafeCall("TreeView1MouseDown", [this, at] {
      QTreeWidgetItem* node = TreeView1->itemAt(at);
      if (node) TreeView1->setCurrentItem(node);
      TreeView1MouseDown(TreeView1->currentItem());
      PopupMenu1->popup(TreeView1->viewport()->mapToGlobal(at));
    });
  });
}

void TFR80K47MMain::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (shown_) return;
  shown_ = true;
  platform::SafeCall("FormShow", [this] { FormShow(); });
}

void TFR80K47MMain::closeEvent(QCloseEvent* event) {
  platform::SafeCall("FormClose", [this] { FormClose(); });
  QMainWindow::closeEvent(event);
}

void TFR80K47MMain::FormClose() {
  // The window places are written once; a file that could not be written
  // is said, the earlier one kept. One the start could not read was said
  // then, with the promise that the close leaves it alone.
  if (FormStatus1->ReadError) return;
  if (const int error = FormStatus1->SaveSizePosition())
    platform::SayFileNotSaved(FormStatus1->FileName(), error);
}

void TFR80K47MMain::Splitter1Moved() {
  QList<int> sizes = Splitter1->sizes();
  if (sizes.size() == 2 && sizes[0] < 10) {
    sizes[1] += sizes[0] - 10;
    sizes[0] = 10;
    Splitter1->setSizes(sizes);
  }
}

void TFR80K47MMain::ResettingClick() {
  std::remove(SettingsFilePath().c_str());
  FormShow();
}

void TFR80K47MMain::FormShow() {
  FormStatus1->SetSizePosition();
  // A start (or Resetting's) begins from a clean line: what it finds is
  // said there below.
  ShowStatus("OK");
  SBNewConnect->setEnabled(true);
  SBBreak->setEnabled(true);
  SBView->setEnabled(false);
  // Nothing is selected yet: the settings dialog would show no record and its
  // Accept would write nothing, so the button waits for a node, as it does
  // after a click on the root.
  SBSetup->setEnabled(false);
  GroupMode = 1;
  LoadOrAskSettings();
  SayUnusableNumbers();
  OpenPorts();
  if (!Catalogue) Catalogue = std::make_unique<TLangvige>();
  Catalogue->SetLanguage(static_cast<std::uint8_t>(Settings().Language));
  // Without its settings the desk knows no database: nothing is read from,
  // made in or written to one it would only guess.
  for (QWidget* w : std::initializer_list<QWidget*>{SBNewConnect, SBLoger, SBGrups, CBGrups1})
    w->setEnabled(SettingsReadError == 0);
  for (QAction* a : {NewConnect1, Grups1}) a->setEnabled(SettingsReadError == 0);
  if (SettingsReadError == 0) {
    // Each registry file of the databases is read once: the device and
    // network records, the groups file's rebuild and the group names answer
    // from that read. No library runs and no box waits meanwhile.
    platform::TIniReadPass pass;
    DeviceCount = ScanDevices();
    LoadGroupNames();
  } else {
    DeviceCount = 0;
    QSignalBlocker block(CBGrups1);
    CBGrups1->clear();
    CBGrups1->setEditText(Q(Tr(txt::All)));
  }
  GroupFilter = 0;
  FillTree();
  // The start's own findings stay in the line under what the scan said: a
  // port the box named as not opened is no "OK".
  std::string said;
  auto add = [&said](const std::string& text) {
    if (text.empty() || text == "OK") return;
    said += said.empty() ? text : (said.back() == '.' ? " " : "; ") + text;
  };
  if (SettingsReadError) add(settingsNotice_);
  add(portNotice_);
  if (!said.empty()) {
    add(LStatus->text().toStdString());
    ShowStatus(said);
  }
}

void TFR80K47MMain::OpenPorts() {
  const TNetDeskSettings& s = Settings();
  OpenPortNames.clear();
  std::string failures;
  portNotice_.clear();
  // A COM name the alias table may lead elsewhere is not opened as the
  // system's port of that name while the table cannot be read.
  const int aliasError = PortAliasReadError();
  if (aliasError) {
    bool named = false;
    for (int n = 0; n < kPortSlots; ++n)
      named = named || (s.ConnectCOM[n] && !s.ConnectCOMName[n].empty() &&
                        s.ConnectCOMName[n].find('/') == std::string::npos);
    if (named) {
      failures += PortAliasFaultText(Settings().Language) + "\n";
      portNotice_ = platform::FileNotReadText(PortAliasPath(), aliasError);
    }
  }
  for (int n = 0; n < kPortSlots; ++n) {
    TNewDevCom* link = NewDevCom[n].get();
    const std::string& name = s.ConnectCOMName[n];
    const bool enabled = s.ConnectCOM[n] && !name.empty();
    PortOpenErrors[n] = 0;
    // After Resetting a slot may name another port, or none.
    if (link->GetOpen() && (!enabled || link->GetCommNet() != name)) link->SetOpen(false);
    if (!enabled) {
      link->SetCommNet("");
      continue;
    }
    // An enabled slot keeps its port's name even when the port is absent
    // now: an update or a search opens it once it is there.
    link->SetCommNet(name);
    link->Busy = 0;
    if (aliasError && name.find('/') == std::string::npos) {
      PortOpenErrors[n] = aliasError;
      continue;
    }
    if (!PortKnown(name)) {
      PortOpenErrors[n] = ENOENT;
      continue;
    }
    if (const int error = OpenPortLink(*link)) {
      // Known but not opened (no permission, another program holds it): the
      // operator learns why, and the dialogs do not offer it.
      PortOpenErrors[n] = error;
      failures += Tr(dlgtxt::PortNotOpen) + PortFailureText(name, error) + "\n";
      portNotice_ += (portNotice_.empty() ? "" : "; ") + Tr(dlgtxt::PortNotOpen) + PortFailureText(name, error);
      continue;
    }
    OpenPortNames.push_back(name);
  }
  for (int i = 0; i < kPortSlots; ++i) Ports[i] = NewDevCom[i].get();
  if (!failures.empty()) {
    failures.pop_back();
    platform::MessageBox(failures, Tr(dlgtxt::Attention), platform::mbOK);
  }
  if (PortsOpened) PortsOpened();
}

void TFR80K47MMain::TimerPortWatchTimer() {
  for (int n = 0; n < kPortSlots; ++n)
    if (NewDevCom[n]) CloseLostPortLink(*NewDevCom[n]);
}

void TFR80K47MMain::SayUnusableNumbers() {
  // Said once, at the start that finds them: the close writes the window's
  // own values over the window places, and a settings save the settings.
  std::string text;
  auto add = [&text](const std::string& file, const std::vector<std::string>& keys) {
    if (keys.empty()) return;
    text += "\n" + file + ":";
    for (const std::string& key : keys) text += "\n  " + key;
  };
  add(SettingsFilePath(), Settings().UnusableKeys);
  add(FormStatus1->FileName(), FormStatus1->UnusableKeys);
  if (!text.empty()) text = Tr(txt::UnusableNumbers) + text;
  // Window places that could not be read at all: the same start box.
  if (FormStatus1->ReadError)
    text = platform::FileNotReadText(FormStatus1->FileName(), FormStatus1->ReadError) + Tr(txt::PlacesUnread) +
           (text.empty() ? "" : "\n\n" + text);
  if (!text.empty()) platform::MessageBox(text, Tr(dlgtxt::Attention), platform::mbOK);
}

void TFR80K47MMain::LoadOrAskSettings() {
  const std::string folder = platform::ProgramFolder();
  const std::string path = SettingsFilePath();
  TNetDeskSettings& s = Settings();
  if (!SettingsIni || SettingsIni->FileName() != path) SettingsIni = std::make_unique<platform::TIniFile>(path);
  // A file (or a folder of its name) that cannot be read is no first start
  // and no empty database: it is said, once, and left as it is. A file
  // that holds no settings at all (emptied) is asked for as a missing one;
  // the first start's write keeps whatever else it holds.
  SettingsReadError = SettingsIni->ReadError();
  // A part of the path that is no folder holds no file: a first start,
  // whose write then says why it failed.
  if (SettingsReadError == ENOTDIR) SettingsReadError = 0;
  settingsNotice_.clear();
  if (SettingsReadError) {
    s = LoadSettings(*SettingsIni, folder);  // every key its default
    ApplyLanguage();
    settingsNotice_ = platform::FileNotReadText(path, SettingsReadError);
    platform::MessageBox(settingsNotice_ + Tr(txt::SettingsUnread), Tr(dlgtxt::Attention), platform::mbOK);
  } else if (platform::FileExists(path) && SettingsIni->SectionExists(kSettingsSection)) {
    platform::TIniReadPass pass;  // the file once, not once a key
    s = LoadSettings(*SettingsIni, folder);
    ApplyLanguage();
  } else {
    if (FR80MSetup->ShowModal() == QDialog::Accepted) {
      s.PathLib = FR80MSetup->Edit1->text().toStdString();
      s.PathBazaNet = FR80MSetup->Edit2->text().toStdString();
      s.PathBazaLoger = FR80MSetup->Edit3->text().toStdString();
      s.PathBazaZip = FR80MSetup->Edit4->text().toStdString();
      const std::vector<TPortChoice> ports = FR80MSetup->PortChoices();
      for (size_t i = 0; i < ports.size() && i < static_cast<size_t>(kPortSlots); ++i) {
        s.ConnectCOM[i] = ports[i].Ticked;
        s.ConnectCOMName[i] = ports[i].Name;
      }
      CreateMissingFolders(s);
      s.ShowDataArhive = FR80MSetup->PeriodChoice();
      ApplyLanguage();
      s.NewConnectTimeOut = s.NewConnectTimeOutModem = FR80MSetup->SearchTimeOut();
    } else {
      ApplyCancelledDefaults(s, folder);
      CreateMissingFolders(s);
      ApplyLanguage();
    }
    SettingsIni = std::make_unique<platform::TIniFile>(path);
    // A folder that cannot be written would ask again at every start with
    // nothing said: the operator is told the settings were not kept.
    int error = 0;
    if (!WriteFirstStart(*SettingsIni, s, QDateTime::currentDateTime(), &error))
      platform::SayFileNotSaved(path, error);
    s.ReadDataTimeOut = 1000;
    s.ReadDataTimeOutModem = 3000;
    s.Amount_of_repetitions = 5;
  }
  ShowDataArhive = s.ShowDataArhive;
  ReadDataTimeOut = s.ReadDataTimeOut;
  ReadDataTimeOutModem = s.ReadDataTimeOutModem;
  Amount_of_repetitions = s.Amount_of_repetitions;
  // The export and save dialogs of the desk and its libraries open in the
  // network database, not wherever the program was started from.
  platform::SetFileDialogFolder(s.PathBazaNet);
}

void TFR80K47MMain::ApplyLanguage() {
  platform::UseQtLanguage(Settings().Language);
  setWindowTitle(Q(Tr(txt::Title) + txt::kVersion));
  NewConnect1->setText(Q(Tr(txt::NewConnect)));
  SBNewConnect->setToolTip(Q(Tr(txt::NewConnect)));
  UpDateBaza1->setText(Q(Tr(txt::UpDateBaza)));
  SBUpDateBaza->setToolTip(Q(Tr(txt::UpDateBaza)));
  View1->setText(Q(Tr(txt::ViewBaza)));
  SBView->setToolTip(Q(Tr(txt::ViewBaza)));
  SBLoger->setToolTip(Q(Tr(txt::Loger)));
  Setup1->setText(Q(Tr(txt::Setup)));
  SBSetup->setToolTip(Q(Tr(txt::Setup)));
  Print1->setText(Q(Tr(txt::Print)));
  SBPrint->setToolTip(Q(Tr(txt::Print)));
  Grups1->setText(Q(Tr(txt::Grups)));
  SBGrups->setToolTip(Q(Tr(txt::Grups)));
  Resetting->setText(Q(Tr(txt::Resetting)));
  Remove1->setText(Q(Tr(txt::Remove)));
  SetParametrK47->setText(Q(Tr(txt::SetParametrK47)));
  if (LanguageApplied) LanguageApplied();
}

}  // namespace netdesk
