/*
 * Builds the start-up settings form, fills it each time FormShow runs, and checks its entries
 * before it may close with OK. FormShow lists the system's ports and, when no settings file
 * exists, proposes default folders. Language clicks go through SetLanguage into the shared
 * Settings(), and ApplyLanguage redraws the captions from there. The other choices stay in the
 * widgets until PortChoices, PeriodChoice and SearchTimeOut read them, so the dialog object must
 * still exist when its caller collects them.
 */
#include "netdesk/TFR80MSetup.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "components/EDAdd.h"
#include "link/serial/VQCheckListDevicePresence.h"
#include "netdesk/NetDeskSettings.h"
#include "netdesk/ConnectTexts.h"
#include "netdesk/NetDeskTexts.h"
#include "netdesk/NumberField.h"
#include "netdesk/SystemPorts.h"
#include "platform/FileHoldsText.h"
#include "platform/MessageService.h"
#include "platform/Paths.h"
#include "platform/QtTranslations.h"
#include "platform/SafeCall.h"
#include "platform/StandardButton.h"
#include "platform/TextUtil.h"

namespace netdesk {

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }
}  // namespace

// Captions are left blank here, since FormShow sets them through ApplyLanguage. Every widget has
// the dialog or one of its group boxes as parent, so Qt deletes them with the dialog.
TFR80MSetup::TFR80MSetup(QWidget* parent) : TDeskDialog(parent) {
  setObjectName("FR80MSetup");
  auto* top = new QVBoxLayout(this);

  GroupBox1 = new QGroupBox(this);
  auto* langLayout = new QHBoxLayout(GroupBox1);
  RadioButton1 = new QRadioButton(GroupBox1);
  RadioButton2 = new QRadioButton(GroupBox1);
  RadioButton3 = new QRadioButton(GroupBox1);
  // Qt makes radio buttons exclusive among those sharing a parent, so the language group and the
  // period group in GroupBox4 each keep their own selection.
  RadioButton2->setChecked(true);
  langLayout->addWidget(RadioButton1);
  langLayout->addWidget(RadioButton2);
  langLayout->addWidget(RadioButton3);
  top->addWidget(GroupBox1);

  GroupBox2 = new QGroupBox(this);
  auto* pathLayout = new QGridLayout(GroupBox2);
  Label1 = new QLabel(GroupBox2);
  Label2 = new QLabel(GroupBox2);
  Label3 = new QLabel(GroupBox2);
  Label4 = new QLabel(GroupBox2);
  Edit1 = new QLineEdit(GroupBox2);
  Edit2 = new QLineEdit(GroupBox2);
  Edit3 = new QLineEdit(GroupBox2);
  Edit4 = new QLineEdit(GroupBox2);
  // The two arrays pair by index: row 2 holds Label3 beside Edit3. accept() repeats this order to
  // name the box it refuses, so both places must change together.
  QLabel* labels[] = {Label1, Label2, Label3, Label4};
  QLineEdit* edits[] = {Edit1, Edit2, Edit3, Edit4};
  for (int i = 0; i < 4; ++i) {
    pathLayout->addWidget(labels[i], i, 0);
    pathLayout->addWidget(edits[i], i, 1);
  }
  top->addWidget(GroupBox2);

  auto* middle = new QHBoxLayout;
  GroupBox3 = new QGroupBox(this);
  auto* portLayout = new QVBoxLayout(GroupBox3);
  VQCheckListDevicePresence1 = new TVQCheckListDevicePresence(GroupBox3);
  portLayout->addWidget(VQCheckListDevicePresence1);
  middle->addWidget(GroupBox3);

  auto* right = new QVBoxLayout;
  GroupBox4 = new QGroupBox(this);
  auto* periodLayout = new QVBoxLayout(GroupBox4);
  RadioButton4 = new QRadioButton(GroupBox4);
  RadioButton5 = new QRadioButton(GroupBox4);
  RadioButton6 = new QRadioButton(GroupBox4);
  RadioButton4->setChecked(true);
  periodLayout->addWidget(RadioButton4);
  periodLayout->addWidget(RadioButton5);
  periodLayout->addWidget(RadioButton6);
  right->addWidget(GroupBox4);
  GBTimeOut = new QGroupBox(this);
  auto* timeLayout = new QVBoxLayout(GBTimeOut);
  EDAdd1 = new TEDAdd(GBTimeOut);
  EDAdd1->DigitalType = deDecimal;
  EDAdd1->setText("3000");
  timeLayout->addWidget(EDAdd1);
  right->addWidget(GBTimeOut);
  middle->addLayout(right);
  top->addLayout(middle);

  auto* buttons = new QHBoxLayout;
  BitBtn2 = new platform::TStandardButton(QDialogButtonBox::Ok, this);
  BitBtn1 = new platform::TStandardButton(QDialogButtonBox::Cancel, this);
  buttons->addStretch();
  buttons->addWidget(BitBtn2);
  buttons->addWidget(BitBtn1);
  top->addLayout(buttons);

  // QDialog::accept is virtual, so this click runs the override below with its checks.
  connect(BitBtn2, &QPushButton::clicked, this, &QDialog::accept);
  connect(BitBtn1, &QPushButton::clicked, this, &QDialog::reject);
  // The clicked signal is sent for the operator's clicks but not for setChecked, so FormShow can
  // preselect a button without running SetLanguage.
  connect(RadioButton1, &QRadioButton::clicked, this,
          [this] { platform::SafeCall("RadioButton1Click", [this] { RadioButton1Click(); }); });
  connect(RadioButton2, &QRadioButton::clicked, this,
          [this] { platform::SafeCall("RadioButton2Click", [this] { RadioButton2Click(); }); });
  connect(RadioButton3, &QRadioButton::clicked, this,
          [this] { platform::SafeCall("RadioButton3Click", [this] { RadioButton3Click(); }); });
}

void TFR80MSetup::FormShow() {
  // Emptied first, so that showing the dialog again does not list each port twice. Earlier ticks
  // are dropped with the rows.
  VQCheckListDevicePresence1->clear();
  for (const std::string& name : SystemPortNames()) {
    // Passing the list as parent appends the item and gives the list ownership of it.
    auto* item = new QListWidgetItem(Q(name), VQCheckListDevicePresence1);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
  }
  // Defaults are proposed only while there is no settings file; otherwise the four boxes keep the
  // text they already hold.
  if (!platform::FileExists(SettingsFilePath())) {
    // Index 1 is RadioButton2, the button the constructor also preselects.
    Settings().Language = 1;
    const std::string folder = platform::ProgramFolder();
    Edit1->setText(Q(DefaultLibraryFolder()));
    Edit2->setText(Q(platform::JoinPath(folder, "BazaNet")));
    Edit3->setText(Q(platform::JoinPath(folder, "BazaLoger")));
    Edit4->setText(Q(platform::JoinPath(folder, "BazaZip")));
  }
  QRadioButton* langButtons[] = {RadioButton1, RadioButton2, RadioButton3};
  int lang = Settings().Language;
  // A stored language outside 0 to 2, such as 5, would index past the array, so the current
  // selection is then left alone.
  if (lang >= 0 && lang <= 2) langButtons[lang]->setChecked(true);
  ApplyLanguage();
  // An empty port list has no row 0 to tick.
  if (VQCheckListDevicePresence1->count() > 0)
    VQCheckListDevicePresence1->SetChecked(0, true);
  FitListToItems(VQCheckListDevicePresence1);
}

void TFR80MSetup::SetLanguage(int index) {
  // Stored before the redraw because ApplyLanguage reads the index from Settings(). The change
  // takes effect at the click, without waiting for OK.
  Settings().Language = index;
  ApplyLanguage();
}

void TFR80MSetup::RadioButton1Click() { SetLanguage(0); }
void TFR80MSetup::RadioButton2Click() { SetLanguage(1); }
void TFR80MSetup::RadioButton3Click() { SetLanguage(2); }

void TFR80MSetup::ApplyLanguage() {
  // The language buttons switch Qt's own dialogs too, from the first start on.
  platform::UseQtLanguage(Settings().Language);
  setWindowTitle(Q(Tr(txt::Setup)));
  GroupBox1->setTitle(Q(Tr(txt::SelectLangvige)));
  RadioButton1->setText(Q(Tr(txt::LangEnglish)));
  RadioButton2->setText(Q(Tr(txt::LangRussian)));
  RadioButton3->setText(Q(Tr(txt::LangUkrainian)));
  GroupBox2->setTitle(Q(Tr(txt::Path)));
  Label1->setText(Q(Tr(txt::PathLib)));
  Label2->setText(Q(Tr(txt::PathBazaNet)));
  Label3->setText(Q(Tr(txt::PathBazaLoger)));
  Label4->setText(Q(Tr(txt::PathZip)));
  GroupBox3->setTitle(Q(Tr(txt::ConnectCOM)));
  GroupBox4->setTitle(Q(Tr(txt::ShowDataArhive)));
  RadioButton4->setText(Q(Tr(txt::PeriodAll)));
  RadioButton5->setText(Q(Tr(txt::PeriodPrevious)));
  RadioButton6->setText(Q(Tr(txt::PeriodNow)));
  // This title, like the four labels, also serves as the field name accept() passes to its checks,
  // so those names follow the chosen language.
  GBTimeOut->setTitle(Q(Tr(txt::SearchTimeOut)));
}

// Returns every row in list order, unticked ones included, so the caller must look at Ticked.
std::vector<TPortChoice> TFR80MSetup::PortChoices() const {
  std::vector<TPortChoice> out;
  for (int i = 0; i < VQCheckListDevicePresence1->count(); ++i) {
    const QListWidgetItem* item = VQCheckListDevicePresence1->item(i);
    out.push_back({item->text().toStdString(), VQCheckListDevicePresence1->Checked(i)});
  }
  return out;
}

void TFR80MSetup::accept() {
  bool usable = false;
  // A return inside the lambda leaves only the lambda. The flag turns true after the last check,
  // so any early exit keeps the dialog open.
  platform::SafeCall("BitBtn2Click", [&] {
    const QLabel* labels[] = {Label1, Label2, Label3, Label4};
    const QLineEdit* edits[] = {Edit1, Edit2, Edit3, Edit4};
    // The folders are kept in the settings file: a name it cannot hold
    // would be made under one name and stored under another.
    for (int i = 0; i < 4; ++i)
      if (!platform::FileHoldsOrSay(edits[i]->text().toStdString(), SettingsFilePath(), labels[i]->text().toStdString()))
        return;
    // A folder that is a file, or cannot be made, is refused here: stored,
    // it would show an empty tree with "OK" and hide every device.
    for (int i = 0; i < 4; ++i) {
      const std::string path = edits[i]->text().toStdString();
      // An empty box is allowed and no folder is made for it.
      if (path.empty()) continue;
      // MakeFolder gives 0 on success; any other value goes into the refusal text as the reason.
      if (const int error = MakeFolder(path)) {
        platform::MessageBox(FolderRefusedText(labels[i]->text().toStdString(), path, error),
                             Tr(dlgtxt::Attention), platform::mbOK);
        return;
      }
    }
    if (!TakeWholeNumber(EDAdd1->text(), GBTimeOut->title().toStdString(), 1, kMaxTimeOut)) return;
    usable = true;
  });
  // The base class closes the dialog, and this is reached with OK only after all checks have
  // passed.
  if (usable) TDeskDialog::accept();
}

int TFR80MSetup::PeriodChoice() const {
  if (RadioButton5->isChecked()) return 1;
  if (RadioButton6->isChecked()) return 2;
  // RadioButton4 needs no test, as "all" is also the answer when neither of the others is checked.
  return 0;
}

int TFR80MSetup::SearchTimeOut() const {
  // Uses the same bounds as accept(), so a number that passed there is returned unchanged.
  return WholeNumberIn(EDAdd1->text(), 1, kMaxTimeOut).value_or(kDefaultSearchTimeOut);
}

}  // namespace netdesk
