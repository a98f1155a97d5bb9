#include "netdesk/TFR80K47MMain.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QShowEvent>
#include <QSplitter>
#include <QStatusBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "components/FormStatus.h"
#include "netdesk/NetDeskSettings.h"
#include "netdesk/NetDeskTexts.h"
#include "netdesk/TFGrups.h"
#include "netdesk/TFR80MSetup.h"
#include "platform/FormatSettings.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "platform/SafeCall.h"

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
  FR80MSetup = new TFR80MSetup(this);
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
  auto makeButton = [&](const char* name) {
    auto* b = new QToolButton(Panel2);
    b->setObjectName(name);
    b->setFixedSize(40, 40);
    b->setText(name + 2);
    bar->addWidget(b);
    return b;
  };
  SBNewConnect = makeButton("SBNewConnect");
  SBUpDateBaza = makeButton("SBUpDateBaza");
  SBBreak = makeButton("SBBreak");
  SBView = makeButton("SBView");
  SBLoger = makeButton("SBLoger");
  SBSetup = makeButton("SBSetup");
  SBPrint = makeButton("SBPrint");
  SBGrups = makeButton("SBGrups");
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

  LStatus = new QLabel("OK", this);
  LStatus->setProperty("Tag", 800);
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

void TFR80K47MMain::FormClose() { FormStatus1->SaveSizePosition(); }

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
  SBNewConnect->setEnabled(true);
  SBBreak->setEnabled(true);
  SBView->setEnabled(false);
  GroupMode = 1;
  LoadOrAskSettings();
}

void TFR80K47MMain::LoadOrAskSettings() {
  const std::string folder = platform::ProgramFolder();
  const std::string path = SettingsFilePath();
  TNetDeskSettings& s = Settings();
  if (platform::FileExists(path)) {
    if (!SettingsIni || SettingsIni->FileName() != path) SettingsIni = std::make_unique<platform::TIniFile>(path);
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
    WriteFirstStart(*SettingsIni, s, QDateTime::currentDateTime());
    s.ReadDataTimeOut = 1000;
    s.ReadDataTimeOutModem = 3000;
    s.Amount_of_repetitions = 5;
  }
  ShowDataArhive = s.ShowDataArhive;
  ReadDataTimeOut = s.ReadDataTimeOut;
  ReadDataTimeOutModem = s.ReadDataTimeOutModem;
  Amount_of_repetitions = s.Amount_of_repetitions;
}

void TFR80K47MMain::ApplyLanguage() {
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
}

}  // namespace netdesk
