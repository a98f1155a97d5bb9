#include "pollkeeper/TForm1.h"

#include <unistd.h>

#include <QCloseEvent>
#include <QCryptographicHash>
#include <QHBoxLayout>
#include <QTimer>
#include <QVBoxLayout>
#include <cerrno>
#include <cstdio>

#include "link/serial/VQRS232_Modem.h"
#include "netdesk/NetDeskSettings.h"
#include "platform/FileErrorReason.h"
#include "platform/FileNotRead.h"
#include "platform/FormatSettings.h"
#include "platform/IniFile.h"
#include "platform/MemIniFile.h"
#include "components/WindowPlacement.h"
#include "platform/MessageService.h"
#include "platform/Paths.h"
#include "platform/SafeCall.h"
#include "platform/TextUtil.h"
#include "platform/WallClock.h"
#include "pollkeeper/LogMemo.h"
#include "pollkeeper/PollTexts.h"
#include "pollkeeper/TF_ES.h"
#include "pollkeeper/TF_GS.h"
#include "pollkeeper/TF_NE.h"
#include "pollkeeper/TF_NG.h"
#include "pollkeeper/TreeDates.h"
#include "pollkeeper/TreeFileCheck.h"
#include "pollkeeper/VQ_Log.h"
#include "pollkeeper/VQ_Modem_Task.h"
#include "pollkeeper/VQ_Net_Task.h"
#include "pollkeeper/VQ_Tree.h"
#include "printsvc/SingleInstance.h"
#include "registry/RegistryFiles.h"
#include "registry/TableFaultTexts.h"

namespace pollkeeper {

namespace {
constexpr const char kLogFile[] = "VQLogK47.vq_log";
constexpr const char kTreeFile[] = "ConfTreeDefault.vqtree";
constexpr const char kCopyLockFile[] = "pollkeeper.lock";

template <class F>
void Wire(QPushButton* b, QObject* ctx, F f) {
  QObject::connect(b, &QPushButton::clicked, ctx, [f] { platform::SafeCall("button", f); });
}

constexpr int kDesignWidth = 582;
constexpr int kDesignHeight = 545;

// The name under which the copy that holds a folder's log can be asked to
// raise its window.
std::string InstanceName() {
  const QByteArray folder = QByteArray::fromStdString(platform::ProgramFolder());
  return "pollkeeper-" + QCryptographicHash::hash(folder, QCryptographicHash::Sha1).toHex().left(16).toStdString();
}
}  // namespace

TForm1::TForm1(QWidget* parent) : QWidget(parent) {
  setWindowTitle("Автоматическое обновление архивов");
  resize(kDesignWidth, kDesignHeight);
  TreeView1 = new QTreeWidget(this);
  TreeView1->setHeaderHidden(true);
  TreeView1->setIndentation(19);
  TreeView1->setContextMenuPolicy(Qt::CustomContextMenu);
  SBStartStop = new QPushButton("Старт", this);
  SBStartStop->setCheckable(true);
  SBAbort = new QPushButton("Обрыв связи", this);
  Button2 = new QPushButton("Добавить группу", this);
  Button5 = new QPushButton("Добавить элемент", this);
  Button1 = new QPushButton("Настройка", this);
  auto* buttons = new QVBoxLayout();
  for (QPushButton* b : {SBStartStop, SBAbort, Button2, Button5, Button1}) buttons->addWidget(b);
  buttons->addStretch();
  auto* upper = new QHBoxLayout();
  upper->addWidget(TreeView1, 1);
  upper->addLayout(buttons);
  Panel2 = new QWidget(this);
  LStatus = new QLabel("OK", Panel2);
  // A long text (a kept tree file's path, a library's message) wraps rather
  // than widening the window past the screen.
  LStatus->setWordWrap(true);
  (new QHBoxLayout(Panel2))->addWidget(LStatus);
  Panel3 = new QWidget(this);
  Panel4 = new QPushButton("Скрыть", Panel3);
  Panel4->setFlat(true);
  Memo1 = new QPlainTextEdit(Panel3);
  Memo1->setReadOnly(true);
  Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
  SetUpLogMemo(Memo1);
  auto* bottom = new QVBoxLayout(Panel3);
  bottom->setContentsMargins(0, 0, 0, 0);
  bottom->addWidget(Panel4);
  bottom->addWidget(Memo1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(upper, 1);
  layout->addWidget(Panel2);
  layout->addWidget(Panel3, 1);

  PopupMenu1 = new QMenu(this);
  N1 = PopupMenu1->addAction("Настройка");
  N2 = PopupMenu1->addAction("Удалить");
  N3 = PopupMenu1->addAction("Сохранить файл конфигурации");
  connect(N1, &QAction::triggered, this, [this] { platform::SafeCall("N1", [this] { N1Click(); }); });
  connect(N2, &QAction::triggered, this, [this] { platform::SafeCall("N2", [this] { N2Click(); }); });
  connect(N3, &QAction::triggered, this, [this] { platform::SafeCall("N3", [this] { N3Click(); }); });
  connect(TreeView1, &QTreeWidget::customContextMenuRequested, this,
          [this](const QPoint& p) { PopupMenu1->popup(TreeView1->viewport()->mapToGlobal(p)); });
  connect(TreeView1, &QTreeWidget::itemClicked, this, [this] { platform::SafeCall("tree", [this] { TreeView1Click(); }); });
  Wire(SBStartStop, this, [this] { SBStartStopClick(); });
  Wire(SBAbort, this, [this] { SBAbortClick(); });
  Wire(Button2, this, [this] { Button2Click(); });
  Wire(Button5, this, [this] { Button5Click(); });
  Wire(Button1, this, [this] { Button1Click(); });
  Wire(Panel4, this, [this] { Panel4Click(); });
  Timer1.OnTimer = [this] { platform::SafeCall("Timer1", [this] { Timer1Timer(); }); };

  F_NG = std::make_unique<TF_NG>(this);
  F_NE = std::make_unique<TF_NE>(this);
  F_ES = std::make_unique<TF_ES>(this);
  F_GS = std::make_unique<TF_GS>(this);
  for (QDialog* d : std::initializer_list<QDialog*>{F_NG.get(), F_NE.get(), F_ES.get(), F_GS.get()})
    d->setWindowFlag(Qt::Window);
}

TForm1::~TForm1() {
  Timer1.OnTimer = nullptr;
  Timer1.SetEnabled(false);
  platform::InstallUnattendedSink(nullptr, nullptr);
  if (instanceRegistered_) printsvc::FinalizeApplicationInstance();
  ModemTask.reset();
  // The dialogs are children of the window: Qt frees them with it.
  (void)F_NG.release();
  (void)F_NE.release();
  (void)F_ES.release();
  (void)F_GS.release();
}

std::string TForm1::LogPath() const { return platform::JoinPath(platform::ProgramFolder(), kLogFile); }
std::string TForm1::TreePath() const { return platform::JoinPath(platform::ProgramFolder(), kTreeFile); }
std::string TForm1::CopyLockPath() const { return platform::JoinPath(platform::ProgramFolder(), kCopyLockFile); }

void TForm1::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (shown_) return;
  shown_ = true;
  // No place on screen in the design: centred, at least at the design size.
  components::PlaceCentred(*this, QSize(kDesignWidth, kDesignHeight));
  platform::SafeCall("FormShow", [this] { FormShow(); });
}

std::string TForm1::BoxLine(const std::string& caption, const std::string& text) {
  // The box's own text; its caption only where it says something more: not
  // where the text's first line names it already (a library's box "Error"
  // captioned "Error" is one word, not two; a failed update's "Обновление
  // не выполнено: № 1001" under "Обновление данных" would read
  // "Обновление данных: Обновление не выполнено: ...").
  const std::string said = platform::Trim(text);
  const std::string title = platform::Trim(caption);
  if (said.empty()) return title;
  if (title.empty()) return said;
  const std::string firstLine = platform::UpperCase(said.substr(0, said.find('\n')));
  const std::string firstWord = platform::UpperCase(title.substr(0, title.find(' ')));
  if (firstLine.find(firstWord) != std::string::npos) return said;
  return title + ": " + said;
}

void TForm1::LogUnattended(void* self, const char* caption, const char* text) {
  auto* form = static_cast<TForm1*>(self);
  if (!form->Log) return;
  // A box while no exchange runs comes from a library still ending an
  // abandoned update (its late give-up): it names that element.
  std::string name = form->Log->Prefix;
  if (name.empty() && form->ModemTask) name = form->ModemTask->NetTask()->AbandonedElements();
  form->Log->AddLineOf(name, BoxLine(caption, text));
}

void TForm1::Say(const std::string& text) {
  if (Log) {
    Log->AddLineOf({}, text);  // the program's own line, of no exchange
  }
  LStatus->setText(QString::fromStdString(text));
}

void TForm1::OpenLogFile() {
  const std::string logPath = LogPath();
  if (platform::FileExists(logPath)) {
    if (Log->OpenLog(logPath)) return;
    // A copy of a version before the folder's lock file holds the log.
    if (Log->HeldElsewhere()) {
      StandAside();
      return;
    }
  } else if (Log->NewLog(logPath)) {
    Log->AddLine(texts::kLogCreated);
    return;
  }
  // The copy runs on (it holds the folder); its lines reach the memo only.
  Say(texts::kLogNotOpened + logPath + ": " + platform::FileErrorReason(Log->OpenError(), texts::kLanguage));
}

void TForm1::StandAside() {
  otherCopy_ = true;
  const std::string text = texts::kOtherCopy + platform::ProgramFolder();
  Log->AddLine(text);  // the memo only: the file is the running copy's
  std::fprintf(stderr, "%s\n", text.c_str());
  ReadOnly();
  printsvc::CheckPreviousAppInstance(InstanceName());
}

void TForm1::TakeFolder() {
  switch (CopyLock.Take(CopyLockPath())) {
    case TCopyLock::TState::kTaken: return;
    case TCopyLock::TState::kHeldElsewhere: StandAside(); return;
    case TCopyLock::TState::kFailed: break;
  }
  // Another copy may run the folder: this one neither polls nor saves, as
  // a second copy does.
  otherCopy_ = true;
  const std::string text = texts::kCopyLockFailed + CopyLockPath() + ": " +
                           platform::FileErrorReason(CopyLock.Error(), texts::kLanguage);
  Say(text);
  std::fprintf(stderr, "%s\n", text.c_str());
  ReadOnly();
}

void TForm1::ReadOnly() {
  for (QWidget* w : std::initializer_list<QWidget*>{SBStartStop, Button2, Button5, Button1}) w->setEnabled(false);
  for (QAction* a : {N1, N2, N3}) a->setEnabled(false);
}

std::unique_ptr<platform::TMemIniFile> TForm1::PrepareTreeFile(const std::string& path) {
  // Checked and loaded from the same bytes: the file is read once.
  std::string bytes;
  int error = 0;
  const bool read = platform::ReadWholeFile(path, &bytes, &error);
  if (!read && error != ENOENT) {
    // Not damaged, only out of reach (no permission, an I/O error, a folder
    // in its place): the tree starts empty and is not saved over the file.
    const std::string said =
        texts::kTreeNotRead + path + ": " + platform::FileErrorReason(error, texts::kLanguage);
    Log->AddLine(said);
    LStatus->setText(QString::fromStdString(said));
    treeWritable_ = false;
    return nullptr;
  }
  if (read) {
    auto file = std::make_unique<platform::TMemIniFile>(path, bytes);
    if (ReadsAsTree(bytes, *file)) return file;
    // Said where the operator looks: the log and its memo, the status line
    // and the empty tree itself (the scheduler never waits on a box).
    const std::string kept = KeepDamagedTree(path);
    const std::string said = kept.empty() ? texts::kTreeDamagedNotKept + path : texts::kTreeDamaged + kept;
    Log->AddLine(said);
    LStatus->setText(QString::fromStdString(said));
    const std::string name = kept.empty() ? path : kept;
    Tree->EmptyNote = {texts::kTreeEmptyDamaged, kept.empty() ? texts::kTreeNotKept : texts::kTreeKeptAs,
                       name.substr(name.find_last_of('/') + 1)};
    if (kept.empty()) {
      treeWritable_ = false;
      return nullptr;
    }
  }
  // The new tree file in one write; one that cannot be written is said
  // where the operator looks (the tree then starts empty). The tree loads
  // from the bytes written; the missing file is looked for once.
  platform::TIniReadPass pass;
  platform::TIniFile file(path);
  platform::TIniText text = file.Text();
  text.WriteString("main", "Дата создания", TreeDateTimeText(platform::Now()));
  text.WriteString("main", "MaxGroupNomber", "0");
  error = 0;
  if (file.WriteText(text, &error)) return std::make_unique<platform::TMemIniFile>(path, text.Bytes());
  Say(texts::kTreeNotSaved + path + ": " + platform::FileErrorReason(error, texts::kLanguage));
  return std::make_unique<platform::TMemIniFile>(path, std::string());
}

void TForm1::FormShow() {
  // 1. The folder's lock tells whether another copy runs on this folder,
  // whatever state the log is in; the log is opened by the copy that holds it.
  Log = std::make_unique<TVQ_Log>();
  Log->Memo = Memo1;
  Log->AddInMemo = true;
  Log->OnFault = [this](const std::string& said) { LStatus->setText(QString::fromStdString(said)); };
  platform::InstallUnattendedSink(&LogUnattended, this);
  TakeFolder();
  if (CopyLock.Taken()) {
    OpenLogFile();
    printsvc::ApplicationInit(InstanceName(), static_cast<uint32_t>(::getpid()), this);
    instanceRegistered_ = true;
  }
  // 2. The folders, as the desk reads them; the file is never written here.
  Settings = std::make_unique<platform::TIniFile>(netdesk::SettingsFilePath());
  netdesk::TNetDeskSettings s;
  {
    platform::TIniReadPass pass;  // the file once, not once a key
    SettingsReadError = Settings->ReadError();
    s = netdesk::LoadSettings(*Settings, platform::ProgramFolder());
  }
  PathLib = s.PathLib;
  PathBazaNet = s.PathBazaNet;
  // Settings that exist and cannot be read leave the folders unknown: the
  // exchanges would look for the libraries in a guessed folder, and a save
  // would write the guessed folders into every element. The tree is shown,
  // never polled, edited or saved.
  if (SettingsReadError) ReadOnly();
  // 3-5. The tree; a second copy only reads it.
  Tree = std::make_unique<TVQ_Tree>();
  Tree->PathBazaNet = PathBazaNet;
  Tree->PathLib = PathLib;
  Tree->View = TreeView1;
  const std::string treePath = TreePath();
  std::unique_ptr<platform::TMemIniFile> read = otherCopy_ || SettingsReadError
                                                    ? std::make_unique<platform::TMemIniFile>(treePath)
                                                    : PrepareTreeFile(treePath);
  if (read) {
    Tree->Load(std::move(read));
    // Read as the ini functions read it (the first section), the repeat kept
    // in the file as it stands: the operator learns which values are not used.
    for (const std::string& name : Tree->TreeFile->RepeatedSections())
      Log->AddLine(texts::kTreeRepeatedSection + name + "]");
  }
  Tree->RefreshView();
  // What the file holds that could not be read: each in the log, the first
  // in the status line.
  for (const std::string& line : Tree->Unread) Log->AddLine(line);
  if (!Tree->Unread.empty()) {
    std::string status = Tree->Unread.front();
    if (Tree->Unread.size() > 1) status += texts::kMoreInLog + std::to_string(Tree->Unread.size() - 1) + ")";
    LStatus->setText(QString::fromStdString(status));
  }
  // Said last, so the status line keeps it.
  if (SettingsReadError)
    Say(platform::FileNotReadText(Settings->FileName(), SettingsReadError, texts::kLanguage) + texts::kSettingsNotRead);
  // 6. The modem task.
  ModemTask = std::make_unique<TVQ_Modem_Task>();
  ModemTask->SetLog(Log.get());
  F_NE->StartFolder = PathBazaNet;
}

bool TForm1::SaveTree() {
  if (!Tree || otherCopy_ || SettingsReadError || !treeWritable_) return false;
  const bool saved = Tree->SaveToFile(TreePath());
  if (!Tree->KeptAside.empty() && !keptAsideSaid_) {
    keptAsideSaid_ = true;
    Say(texts::kTreeKeptBeforeSave + Tree->KeptAside);
  }
  if (saved) return true;
  Say((Tree->KeepFailed ? texts::kTreeNotKeptNotSaved : texts::kTreeNotSaved) + TreePath() +
      (Tree->WriteError ? ": " + platform::FileErrorReason(Tree->WriteError, texts::kLanguage) : std::string()));
  return false;
}

void TForm1::FormClose(QCloseEvent* event) {
  if (ModemTask && ModemTask->Busy()) {
    // Hang up first; the window closes once the exchange has ended.
    event->ignore();
    if (closing_) return;
    closing_ = true;
    Timer1.SetEnabled(false);
    ModemTask->BreakConnect();
    auto* wait = new QTimer(this);
    connect(wait, &QTimer::timeout, this, [this, wait] {
      if (ModemTask && ModemTask->Busy()) return;
      wait->stop();
      close();
    });
    wait->start(50);
    return;
  }
  SaveTree();
  Timer1.SetEnabled(false);
  if (ModemTask) ModemTask->Abort();
  event->accept();
}

void TForm1::closeEvent(QCloseEvent* event) {
  platform::SafeCall("FormClose", [&] { FormClose(event); });
}

void TForm1::RestartSearchTimer() {
  Timer1.SetEnabled(false);
  const bool exchanging = ModemTask && ModemTask->Busy() && CurrentElement && CurrentElement->InExchange;
  if (SBStartStop->isChecked() && !exchanging && !closing_) Timer1.SetEnabled(true);
}

void TForm1::SBStartStopClick() {
  if (SBStartStop->isChecked()) {
    SBStartStop->setText("Стоп");
    Timer1Timer();
  } else {
    SBStartStop->setText("Старт");
    Timer1.SetEnabled(false);  // a running exchange goes on to its end
  }
}

void TForm1::SBAbortClick() {
  if (ModemTask) ModemTask->BreakConnect();
}

void TForm1::Timer1Timer() {
  Timer1.SetEnabled(false);
  if (!Tree || !ModemTask || !SBStartStop->isChecked() || closing_ || otherCopy_ || SettingsReadError) return;
  if (ModemTask->Busy()) return;  // the running exchange's result restarts the search
  CurrentElement = Tree->FindDue(platform::Now(), [this](TVQ_Componentry& e) {
    Log->AddLineOf(e.Name, texts::kBadDueTime + e.Name + " " + std::to_string(e.NextUpHour) + ":" +
                               std::to_string(e.NextUpMinute));
    e.SetAttempts(e.Attempts() + 1);
  }, [this](const TVQ_Componentry& e) {
    // Its data library still works on an abandoned update: tried again at
    // the next search, while the elements behind it may go.
    return ModemTask->NetTask()->LibraryWait(e) == TVQ_Net_Task::TLibraryWait::kWaiting;
  });
  if (!CurrentElement) {
    Timer1.SetEnabled(true);
    return;
  }
  ModemTask->ASPathBazaNet = PathBazaNet;
  ModemTask->ASPathLib = PathLib;
  ModemTask->LStatus = LStatus;
  ModemTask->OnGoodResult = [this](std::uint8_t code) { TaskGoodResult(code); };
  ModemTask->OnBadResult = [this](std::uint8_t code) { TaskBadResult(code); };
  CurrentElement->InExchange = true;
  ModemTask->UpdataDev(CurrentElement);
}

void TForm1::TaskGoodResult(std::uint8_t code) {
  if (code != kResultDone) {  // a success carries 0; anything else failed
    TaskBadResult(code);
    return;
  }
  if (TVQ_Componentry* e = CurrentElement) {
    e->InExchange = false;
    e->SetAttempts(0);
    e->ScheduleNext();
  }
  SaveTree();
  RestartSearchTimer();
}

namespace {
const char* ResultReason(std::uint8_t code) {
  switch (code) {
    case kResultNoConnection: return texts::kNoConnection;
    case kResultBroken: return texts::kBrokenOff;
    case kResultUpdateTimeout: return texts::kLibraryTimedOut;
    case kResultUpdateTimeoutPortOpen: return texts::kLibraryTimedOutPortOpen;
    case kResultLibraryBusy: return texts::kLibraryNotDone;
    default: return texts::kLibraryFailed;
  }
}
}  // namespace

void TForm1::TaskBadResult(std::uint8_t code) {
  // The one line that says the exchange failed, with its code and why.
  Log->AddLineOf(CurrentElement ? CurrentElement->Name : std::string(),
                 texts::kUpdateFailed + platform::Hex2(code) + " (" + ResultReason(code) + ")");
  if (TVQ_Componentry* e = CurrentElement) {
    e->InExchange = false;
    e->SetAttempts(e->Attempts() + 1);
  }
  SaveTree();
  RestartSearchTimer();
}

// Every change the operator confirms is saved at once: a crash or a kill
// keeps it, and another copy started meanwhile shows it.
void TForm1::Button2Click() {
  F_NG->TakenNames.clear();
  for (const auto& g : Tree->Groups) F_NG->TakenNames.push_back(g->Name);
  if (F_NG->ShowModal() == QDialog::Accepted && Tree->AddGroup(F_NG->GroupName, kNewGroupNumber)) SaveTree();
  Tree->RefreshView();
}

std::string TForm1::DeviceRefusal(int32_t groupNumber, const std::string& deviceIni) const {
  // A record that cannot be read would give the element another device's
  // defaults (its section, its port); it is never dialled either.
  const size_t slash = deviceIni.find_last_of('/');
  const std::string folder = slash == std::string::npos ? std::string(".") : deviceIni.substr(0, slash);
  if (const registry::TRecordFault fault = registry::RecordReadFault(folder); fault.Error)
    return library::FileFaultText(library::kTextRegistryReadFault, fault.Path, fault.Error, texts::kLanguage) +
           texts::kElementNotAdded;
  // Its section would be the one another element has: the last one saved
  // would overwrite the other's schedule.
  const TVQ_Componentry* holder = Tree->ElementWithSection(DeviceSection(groupNumber, deviceIni));
  if (!holder) return {};
  const TVQ_Group* group = Tree->GroupHolding(*holder);
  return texts::kDeviceInTree + ("«" + holder->Name + "»") + texts::kInGroup +
         ("«" + (group ? group->Name : std::string()) + "»") + texts::kNotAdded;
}

void TForm1::Button5Click() {
  QTreeWidgetItem* node = TreeView1->currentItem();
  const TVQ_Group* group = Tree->GroupOf(node);
  if (!group) return;
  F_NE->Edit2->clear();
  F_NE->Refusal = [this, number = group->Number](const std::string& file) { return DeviceRefusal(number, file); };
  if (F_NE->ShowModal() == QDialog::Accepted && Tree->AddElement(node, F_NE->ElementName, F_NE->ConfigFile))
    SaveTree();
  Tree->RefreshView();
}

void TForm1::Button1Click() { N1Click(); }

void TForm1::N1Click() {
  SelectedNode = TreeView1->currentItem();
  if (TVQ_Group* g = Tree->GroupOf(SelectedNode)) {
    F_GS->Group = g;
    if (F_GS->ShowModal() == QDialog::Accepted) SaveTree();
  } else if (TVQ_Componentry* e = Tree->ElementOf(SelectedNode)) {
    F_ES->Element = e;
    if (F_ES->ShowModal() == QDialog::Accepted) SaveTree();
  }
}

void TForm1::N2Click() {
  SelectedNode = TreeView1->currentItem();
  if (TVQ_Group* g = Tree->GroupOf(SelectedNode)) {
    if (Tree->DeleteGroup(g)) SaveTree();
  } else if (TVQ_Componentry* e = Tree->ElementOf(SelectedNode)) {
    if (e->InExchange) {
      Log->AddLineOf({}, texts::kBusyElement + e->Name);
      return;
    }
    if (CurrentElement == e) CurrentElement = nullptr;
    Tree->DeleteElement(e);
    SaveTree();
  }
  SelectedNode = nullptr;
}

void TForm1::N3Click() { SaveTree(); }

void TForm1::TreeView1Click() {
  SelectedNode = TreeView1->currentItem();
  if (Tree->GroupOf(SelectedNode)) Button5->setEnabled(true);
  else if (Tree->ElementOf(SelectedNode)) Button5->setEnabled(false);
}

void TForm1::Panel4Click() {
  if (Memo1->isVisible()) {
    Memo1->hide();
    Panel3->setFixedHeight(Panel4->sizeHint().height());
    Panel4->setText("Показать");
  } else {
    Memo1->show();
    Panel3->setMinimumHeight(0);
    Panel3->setMaximumHeight(QWIDGETSIZE_MAX);
    Panel4->setText("Скрыть");
  }
}

}  // namespace pollkeeper
