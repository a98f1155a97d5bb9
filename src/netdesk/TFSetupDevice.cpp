/*
 * Fills a settings form from the selected record each time the dialog is shown, and on Accept
 * checks and stores what the user left in it. Showing first rebuilds the texts and tick lists and
 * then loads the values, because rebuilding clears the ticks. A selected network takes precedence
 * over a device; a module may accompany either or stand alone. Accept checks the comment and the
 * time-out, collects the record's keys in one text, writes it, and only then copies the ticks into
 * the record in memory.
 */
#include "netdesk/TFSetupDevice.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "netdesk/ConnectTexts.h"
#include "netdesk/NumberField.h"
#include "platform/Convert.h"
#include "platform/FileAsideReport.h"
#include "platform/FileHoldsText.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "platform/SafeCall.h"
#include "registry/K47NetWork.h"
#include "registry/R80M_DataDevice.h"
#include "registry/R80M_DataModule.h"
#include "registry/RegistryFiles.h"

namespace netdesk {

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }

// Drops the old rows with their ticks and adds each new one unticked, so ticks have to be set
// again after every call. count must not exceed the length of items.
void FillCheckList(QListWidget* list, const TTextTriple* items, int count) {
  list->clear();
  for (int i = 0; i < count; ++i) {
    auto* item = new QListWidgetItem(Q(Tr(items[i])), list);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
  }
}

// The position in each table is also the row in the tick list and the place in the read and view
// arrays below. Row 3 of the reading list, for example, is stored as ReadLogError; moving an entry
// in one place only would save a tick under another setting's key.
constexpr const char* kReadKeys[7] = {"ReadInfo",    "ReadLogHoure", "ReadLogDay", "ReadLogError",
                                      "ReadLogEdit", "ReadLogUser",  "ReadLogMonth"};
constexpr const char* kViewKeys[3] = {"ViewUserComment", "ViewDataRead", "ViewNameK47"};
}  // namespace

TFSetupDevice::TFSetupDevice(QWidget* parent) : TDeskDialog(parent) {
  setObjectName("FSetupDevice");
  resize(436, 303);
  auto* top = new QVBoxLayout(this);
  auto* lists = new QHBoxLayout;
  CheckListReadLog = new QListWidget(this);
  CheckListViewUser = new QListWidget(this);
  lists->addWidget(CheckListReadLog);
  lists->addWidget(CheckListViewUser);
  top->addLayout(lists);

  auto* edits = new QFormLayout;
  auto add = [&](QLabel*& label, QLineEdit*& edit) {
    label = new QLabel(this);
    edit = new QLineEdit(this);
    edits->addRow(label, edit);
  };
  add(LStrInitModem, StrInitModem);
  add(LStrComPort, StrComPort);
  add(LUserNameComment, UserNameComment);
  add(LLabeledEdit1, LabeledEdit1);
  top->addLayout(edits);

  auto* buttons = new QHBoxLayout;
  CommentInfo = new QToolButton(this);
  CommentInfo->setEnabled(false);
  CommentInfo->setAutoRaise(true);
  Button1 = new QPushButton(this);
  Button2 = new QPushButton(this);
  buttons->addWidget(CommentInfo);
  buttons->addStretch();
  buttons->addWidget(Button1);
  buttons->addWidget(Button2);
  top->addLayout(buttons);

  connect(Button1, &QPushButton::clicked, this,
          [this] { platform::SafeCall("Button1Click", [this] { Button1Click(); }); });
  connect(Button2, &QPushButton::clicked, this,
          [this] { platform::SafeCall("Button2Click", [this] { Button2Click(); }); });
}

// Defined here, where TIniFile is a complete type: the header only declares it, and the unique_ptr
// members need the full type to delete their objects.
TFSetupDevice::~TFSetupDevice() = default;

void TFSetupDevice::FormShow() {
  ApplyLanguage();
  LoadControls();
}

void TFSetupDevice::ApplyLanguage() {
  setWindowTitle(Q(Tr(txt::Setup)));
  Button1->setText(Q(Tr(dlgtxt::Accept)));
  Button2->setText(Q(Tr(dlgtxt::Close)));
  LStrComPort->setText(Q(Tr(txt::ConnectCOM)));
  LStrInitModem->setText(Q(Tr(txt::ModemInit)));
  LLabeledEdit1->setText(Q(Tr(dlgtxt::AnswerTimeOut)));
  LUserNameComment->setText(Q(Tr(dlgtxt::OperatorComment)));
  FillCheckList(CheckListReadLog, dlgtxt::ReadLogItems, 7);
  FillCheckList(CheckListViewUser, dlgtxt::ViewUserItems, 3);
  FitListToItems(CheckListReadLog);
  FitListToItems(CheckListViewUser);
}

bool TFSetupDevice::Ticked(QListWidget* list, int index) const {
  return list->item(index) && list->item(index)->checkState() == Qt::Checked;
}

void TFSetupDevice::Tick(QListWidget* list, int index, bool on) {
  if (list->item(index)) list->item(index)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

void TFSetupDevice::LoadControls() {
  if (TK47NetWork* n = SelectedNetwork) {
    StrInitModem->setText(Q(n->ModemString));
    StrComPort->setText(Q(n->PortName));
    const int view[3] = {n->ViewUserComment, n->ViewDataRead, n->ViewNameK47};
    for (int i = 0; i < 3; ++i) Tick(CheckListViewUser, i, view[i] != 0);
    UserNameComment->setText(Q(n->UserComment));
    // A network has six reading settings; its seventh row, the month log, stays unticked as
    // FillCheckList left it.
    const int read[6] = {n->ReadInfo,     n->ReadLogHoure, n->ReadLogDay,
                         n->ReadLogError, n->ReadLogEdit,  n->ReadLogUser};
    for (int i = 0; i < 6; ++i) Tick(CheckListReadLog, i, read[i] != 0);
    LabeledEdit1->setText(QString::number(n->ReadDataTimeOut));
  } else if (TR80M_DataDevice* d = SelectedDevice) {
    StrInitModem->setText(Q(d->TelephonNumber));
    StrComPort->setText(Q(d->PortName));
    const int view[3] = {d->ViewUserComment, d->ViewDataRead, d->ViewNameK47};
    for (int i = 0; i < 3; ++i) Tick(CheckListViewUser, i, view[i] != 0);
    UserNameComment->setText(Q(d->UserNameComment));
    const int read[7] = {d->ReadInfo,    d->ReadLogHoure, d->ReadLogDay,  d->ReadLogError,
                         d->ReadLogEdit, d->ReadLogUser,  d->ReadLogMonth};
    for (int i = 0; i < 7; ++i) Tick(CheckListReadLog, i, read[i] != 0);
    LabeledEdit1->setText(QString::number(d->ReadDataTimeOut));
  }
  // Runs last, so with a module selected the box shows the module's comment in place of the
  // record's. Accept stores the one text of the box in both files.
  if (SelectedModule) UserNameComment->setText(Q(SelectedModule->UserNameComment));
}

void TFSetupDevice::Button1Click() {
  using registry::kSectionDeviceConnect;
  using registry::kSectionDeviceInfo;
  TK47NetWork* n = SelectedNetwork;
  // d stays null whenever a network is selected. Inside the n || d block exactly one of the two is
  // therefore set, and each choice on n below dereferences the valid one.
  TR80M_DataDevice* d = n ? nullptr : SelectedDevice;
  const std::string recordPath =
      n || d ? platform::JoinPath(n ? n->DeviceFolder : d->DeviceFolder, n ? registry::kNetworkFile : registry::kDeviceFile)
             : std::string();
  const std::string modulePath =
      SelectedModule ? platform::JoinPath(SelectedModule->ModuleFolder, registry::kModuleFile) : std::string();
  // Nothing is written when the comment holds what a file it goes into
  // cannot keep. The comment is one line in the registry files: each file's
  // text cleans it (line breaks pasted into the box never split it into
  // keys of their own) in the form that file keeps.
  const std::string comment = UserNameComment->text().toStdString();
  const std::string field = LUserNameComment->text().toStdString();
  // Both paths are checked before the first write, so a comment that only the module's file
  // refuses also leaves the record's file untouched. An empty path means there is no such record
  // or module.
  for (const std::string& path : {recordPath, modulePath})
    if (!path.empty() && !platform::FileHoldsOrSay(comment, path, field)) return;
  if (n || d) {
    // A time-out that is not a whole number the reader takes (a stored value
    // below 1000 would be read as 3000) stops Accept before anything is
    // written, naming the field.
    const std::optional<int> typed = TakeWholeNumber(LabeledEdit1->text(), Tr(dlgtxt::AnswerTimeOut), 1000, kMaxTimeOut);
    // Returning here skips the module's file as well, so a refused time-out leaves both files as
    // they were.
    if (!typed) return;
    const int timeOut = *typed;
    RecordIni = std::make_unique<platform::TIniFile>(recordPath);
    // Every key into one text, written once; the record takes the settings
    // only when the file holds them (a file that cannot be written is said,
    // the earlier one kept).
    platform::TIniText text = RecordIni->Text();
    text.WriteString(kSectionDeviceConnect, "ReadDataTimeOut", std::to_string(timeOut));

    int* viewFields[3] = {n ? &n->ViewUserComment : &d->ViewUserComment,
                          n ? &n->ViewDataRead : &d->ViewDataRead,
                          n ? &n->ViewNameK47 : &d->ViewNameK47};
    int view[3];
    for (int i = 0; i < 3; ++i) {
      view[i] = Ticked(CheckListViewUser, i) ? 1 : 0;
      text.WriteString(kSectionDeviceInfo, kViewKeys[i], std::to_string(view[i]));
    }
    text.WriteString(kSectionDeviceInfo, n ? "UserComment" : "UserNameComment", comment);

    // The last entry is null for a network, which has no month-log field here; the copying loop
    // after the write skips it.
    int* readFields[7] = {n ? &n->ReadInfo : &d->ReadInfo,
                          n ? &n->ReadLogHoure : &d->ReadLogHoure,
                          n ? &n->ReadLogDay : &d->ReadLogDay,
                          n ? &n->ReadLogError : &d->ReadLogError,
                          n ? &n->ReadLogEdit : &d->ReadLogEdit,
                          n ? &n->ReadLogUser : &d->ReadLogUser,
                          n ? nullptr : &d->ReadLogMonth};
    // A corrector network has no user archive to read (and no month log).
    int read[7] = {};
    // A network stops after six rows, so no ReadLogMonth key is written for it. Row 5 is
    // ReadLogUser: with a network it is stored as 0 even when ticked, while a device with the same
    // tick stores 1.
    for (int i = 0; i < (n ? 6 : 7); ++i) {
      read[i] = (n && i == 5) ? 0 : Ticked(CheckListReadLog, i) ? 1 : 0;
      text.WriteString(kSectionDeviceInfo, kReadKeys[i], std::to_string(read[i]));
    }
    // A failed write ends Accept: the record in memory keeps its old ticks and the module's file
    // is not touched.
    if (!platform::WriteTextOrSay(*RecordIni, text)) return;
    for (int i = 0; i < 3; ++i) *viewFields[i] = view[i];
    for (int i = 0; i < 7; ++i)
      if (readFields[i]) *readFields[i] = read[i];
  }
  // Also reached with no record selected; then the comment is the only thing saved and the
  // time-out is not looked at. A failure here does not undo the record's file written above.
  if (SelectedModule) {
    ModuleIni = std::make_unique<platform::TIniFile>(modulePath);
    platform::TIniText text = ModuleIni->Text();
    text.WriteString(kSectionDeviceInfo, "UserNameComment", comment);
    platform::WriteTextOrSay(*ModuleIni, text);
  }
}

void TFSetupDevice::Button2Click() { reject(); }

}  // namespace netdesk
