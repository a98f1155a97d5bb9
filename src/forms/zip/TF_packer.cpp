/*
 * Runs the zip dialog: it fills its fields from the caller's settings, builds the archive path
 * from the fields on OK, and has ZipFolder write the archive on a worker thread. The window's
 * thread meanwhile waits in a local event loop, so it keeps handling clicks and queued progress.
 * The two threads share an atomic stop flag, set when the window is hidden or the loop ends early.
 * After the worker is joined, the result becomes a status text, an error box or a box of notes.
 * The language has to be set before the captions, since the texts are looked up at the moment they
 * are shown.
 */
#include "forms/zip/TF_packer.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QEventLoop>
#include <thread>

#include "forms/zip/FolderZip.h"
#include "platform/FileAsideReport.h"
#include "platform/FileErrorReason.h"
#include "platform/MessageService.h"
#include "platform/SafeCall.h"
#include "platform/QtTranslations.h"
#include "platform/StandardButton.h"
#include "registry/LangText.h"

namespace forms {

namespace {
// The entries of each table stand in the order English, Russian, Ukrainian, and LangText picks one
// by the language set in ShowWith. A new text needs all three in this order.
const char* const kCaption[3] = {"Archiving data", "Архивирование данных", "Архивирование данных"};
const char* const kChangePath[3] = {"Change path", "Изменить путь", "Изменить путь"};
const char* const kPath[3] = {"Path", "Путь", "Шлях"};
const char* const kDataFolder[3] = {"Folder with data", "Папка с данными", "Папка с данными"};
const char* const kZipFolder[3] = {"Path Zip Archive", "Путь к Zip архивам", "Шлях до Zip архiвiв)"};
const char* const kFileName[3] = {"File name", "Имя файла", "Имя файла"};
const char* const kDone[3] = {"done", "готово", "готово"};
const char* const kCannotZip[3] = {"The archive was not written:\n", "Архив не записан:\n",
                                   "Архів не записано:\n"};
const char* const kWrittenWithNotes[3] = {"The archive was written. Notes:", "Архив записан. Замечания:",
                                          "Архів записано. Зауваження:"};
// Each note of the box starts so: a long name wraps, and the wrapped part
// must not read as a note of its own.
const char* const kNoteMark = "• ";
const char* const kBackslashNote[3] = {"stored with \"_\" for \"\\\": ", "сохранено с \"_\" вместо \"\\\": ",
                                       "збережено з \"_\" замість \"\\\": "};
const char* const kNotStorableNote[3] = {"left out, the name cannot be stored: ",
                                         "пропущено, имя нельзя сохранить: ",
                                         "пропущено, ім'я не можна зберегти: "};
const char* const kCp1251Note[3] = {"name not in UTF-8, read as cp1251: ", "имя не в UTF-8, прочитано как cp1251: ",
                                    "ім'я не в UTF-8, прочитано як cp1251: "};
// "%1" takes the note's Other, here the name already taken, and the stored name follows the colon.
const char* const kRenamedNote[3] = {"another file has the name \"%1\"; this one is stored as: ",
                                     "имя \"%1\" уже у другого файла; этот сохранён как: ",
                                     "ім'я \"%1\" вже має інший файл; цей збережено як: "};
const char* const kWindowsNote[3] = {"stored, but Windows cannot unpack the name: ",
                                     "сохранено, но Windows не сможет распаковать имя: ",
                                     "збережено, але Windows не зможе розпакувати ім'я: "};
const char* const kLinkNote[3] = {"left out, a symbolic link: ", "пропущено, символическая ссылка: ",
                                  "пропущено, символьне посилання: "};
const char* const kSpecialNote[3] = {"left out, not a file (a fifo, a socket or a device): ",
                                     "пропущено, не файл (канал, сокет или устройство): ",
                                     "пропущено, не файл (канал, сокет або пристрій): "};
// "%1" takes the reason from the note's Other; NoteLine fills it the same way as in kRenamedNote.
const char* const kUnreadableNote[3] = {"left out, cannot be read (%1): ", "пропущено, нельзя прочитать (%1): ",
                                        "пропущено, не вдається прочитати (%1): "};
const char* const kSummary[3] = {"Archived: %1; left out: %2.", "В архиве: %1; пропущено: %2.",
                                 "В архіві: %1; пропущено: %2."};
const char* const kCancelled[3] = {"cancelled; the earlier archive is kept", "отменено; прежний архив сохранён",
                                   "скасовано; попередній архів збережено"};
const char* const kMoreNotes[3] = {"… and more: ", "… и ещё: ", "… і ще: "};
// A box lists this many; the count of the rest follows.
constexpr std::size_t kNotesShown = 30;

QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }

// A name as a box shows it: every control character (C0, DEL and C1, which
// would show as a box or not at all) as "?".
std::string Shown(const std::string& utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x20 || c == 0x7F) {
      // Bytes of 0x80 and above pass this test untouched, so Cyrillic letters in UTF-8 are kept
      // whole.
      out += '?';
    } else if (c == 0xC2 && i + 1 < utf8.size() && static_cast<unsigned char>(utf8[i + 1]) < 0xA0) {
      // C1 characters are two bytes in UTF-8, C2 80 to C2 9F, so both are consumed for one "?":
      // "a", C2, 85, "b" gives "a?b". C2 A0, the no-break space, is kept.
      out += '?';
      ++i;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// The first "%1" or "%2" left in text replaced by arg.
std::string Replaced(std::string text, const std::string& arg) {
  // "%2" is looked for only when no "%1" is left, which lets nested calls fill the two in order. A
  // text with neither comes back unchanged, so NoteLine can pass every kind of note through here.
  std::size_t at = text.find("%1");
  if (at == std::string::npos) at = text.find("%2");
  if (at != std::string::npos) text.replace(at, 2, arg);
  return text;
}

}  // namespace

// One line of the box per note: what happened and the name as stored.
std::string TF_packer::NoteLine(const TZipNote& note) {
  // The start value keeps the pointer valid should Kind hold a value that has no case below.
  const char* const* kind = kBackslashNote;
  switch (note.Kind) {
    case TZipNote::Backslash: kind = kBackslashNote; break;
    case TZipNote::Cp1251: kind = kCp1251Note; break;
    case TZipNote::Renamed: kind = kRenamedNote; break;
    case TZipNote::WindowsName: kind = kWindowsNote; break;
    case TZipNote::NotStorable: kind = kNotStorableNote; break;
    case TZipNote::Link: kind = kLinkNote; break;
    case TZipNote::Special: kind = kSpecialNote; break;
    case TZipNote::Unreadable: kind = kUnreadableNote; break;
  }
  return Replaced(LangText(kind), Shown(note.Other)) + Shown(note.Stored) + (note.Folder ? "/" : "");
}

namespace {

// The handler is copied into the connection, so a temporary lambda may be passed. The button is
// also the context object, so the connection ends with it.
template <class F>
void Bind(QPushButton* button, F&& handler) {
  QObject::connect(button, &QPushButton::clicked, button,
                   [handler] { platform::SafeCall("packer", handler); });
}
}  // namespace

// Builds the controls at fixed pixel positions: the group box takes the top 144 pixels and the
// status panel the 24 below, which makes the 168 of the window. Captions are left to SetCaptions,
// as the language is not settled here. The object names matter beyond lookup, since the style
// sheet selects the frame by "#GroupBox2". CheckBox1Click is called directly because
// setChecked(false) on an unticked box emits no toggled signal, and the path fields would stay
// enabled.
TF_packer::TF_packer(QWidget* parent) : QWidget(parent, Qt::Dialog) {
  setFixedSize(500, 168);
  move(317, 625);
  QFont f("MS Sans Serif");
  f.setPixelSize(11);
  setFont(f);

  GroupBox2 = new QGroupBox(this);
  GroupBox2->setGeometry(0, 0, 500, 144);
  // The caption stands inside the frame's top line, indented, as the
  // controls below it expect (the default style puts it above the frame at
  // the very edge, and the labels on the frame line).
  GroupBox2->setStyleSheet(
      "QGroupBox#GroupBox2 { border: 1px solid palette(mid); border-radius: 2px; margin-top: 7px; }"
      "QGroupBox#GroupBox2::title { subcontrol-origin: margin; left: 8px; padding: 0 2px; }");
  Label1 = new QLabel(GroupBox2);
  Label1->move(8, 17);
  Edit2 = new QLineEdit(GroupBox2);
  Edit2->setGeometry(8, 33, 320, 21);
  Button3 = new QPushButton("...", GroupBox2);
  Button3->setGeometry(333, 32, 25, 22);
  Label2 = new QLabel(GroupBox2);
  Label2->move(10, 57);
  Edit4 = new QLineEdit(GroupBox2);
  Edit4->setGeometry(8, 73, 318, 21);
  Button1 = new QPushButton("...", GroupBox2);
  Button1->setGeometry(333, 72, 25, 22);
  CheckBox1 = new QCheckBox(GroupBox2);
  CheckBox1->move(370, 55);
  Label3 = new QLabel(GroupBox2);
  Label3->move(8, 96);
  Edit1 = new QLineEdit(GroupBox2);
  Edit1->setGeometry(8, 113, 318, 21);
  // OK and Cancel in the window's language, as Qt's own buttons show them.
  BitBtn1 = new platform::TStandardButton(QDialogButtonBox::Ok, GroupBox2);
  BitBtn1->setGeometry(332, 112, 75, 24);
  BitBtn2 = new platform::TStandardButton(QDialogButtonBox::Cancel, GroupBox2);
  BitBtn2->setGeometry(416, 112, 75, 24);
  Panel1 = new QFrame(this);
  Panel1->setGeometry(0, 144, 500, 24);
  Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  LStatus = new QLabel(Panel1);
  LStatus->setGeometry(8, 6, 484, 14);

  // Named, so the controls can be found from outside the library.
  setObjectName("F_packer");
  for (auto [w, name] : std::initializer_list<std::pair<QWidget*, const char*>>{
           {GroupBox2, "GroupBox2"}, {Label1, "Label1"}, {Edit2, "Edit2"}, {Button3, "Button3"},
           {Label2, "Label2"}, {Edit4, "Edit4"}, {Button1, "Button1"}, {CheckBox1, "CheckBox1"},
           {Label3, "Label3"}, {Edit1, "Edit1"}, {BitBtn1, "BitBtn1"}, {BitBtn2, "BitBtn2"},
           {Panel1, "Panel1"}, {LStatus, "LStatus"}})
    w->setObjectName(name);
  CheckBox1->setChecked(false);
  CheckBox1Click();
  QObject::connect(CheckBox1, &QCheckBox::toggled, this,
                   [this] { platform::SafeCall("packer", [this] { CheckBox1Click(); }); });
  Bind(Button3, [this] { Button3Click(); });
  Bind(Button1, [this] { Button1Click(); });
  Bind(BitBtn1, [this] { BitBtn1Click(); });
  Bind(BitBtn2, [this] { BitBtn2Click(); });
}

void TF_packer::ShowWith(int language, const TZipSettings& settings) {
  SetLangTextLanguage(language);
  platform::UseQtLanguage(language);
  ZipSettings = settings;
  ApplySettings();
  // A window already on screen gets no show event from show(), so its captions are renewed here; a
  // hidden one gets them through showEvent and FormShow.
  if (isVisible()) SetCaptions();
  show();
  raise();
  activateWindow();
}

void TF_packer::ApplySettings() {
  // An empty field in the record leaves the value of an earlier call in place; the same holds for
  // the base folder and the masks below.
  if (!ZipSettings.ZipFileName.empty()) ArchiveFileName = ZipSettings.ZipFileName;
  if (!ZipSettings.BaseFolder.empty()) BaseFolder = ZipSettings.BaseFolder;
  if (ZipSettings.FileMasks && !ZipSettings.FileMasks->empty()) FileMasks = *ZipSettings.FileMasks;
  Edit2->setText(Q(BaseFolder));
  // The folder part of the archive name, without its trailing separator, and the name.
  const std::string& zip = ZipSettings.ZipFileName;
  // "/data/zip/a.zip" is shown as "/data/zip" and "a.zip"; BitBtn1Click joins the two with "/"
  // again.
  const std::size_t slash = zip.find_last_of('/');
  Edit4->setText(slash == std::string::npos ? QString() : Q(zip.substr(0, slash)));
  Edit1->setText(Q(slash == std::string::npos ? zip : zip.substr(slash + 1)));
}

void TF_packer::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  platform::SafeCall("packer", [this] { FormShow(); });
}

void TF_packer::FormShow() {
  // On a 1920 by 1080 screen the 500 by 168 window goes to 710, 456. A side longer than the screen
  // is cut to the screen's length instead.
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect s = screen->geometry();
    QRect g = geometry();
    if (s.width() < g.width()) g.setWidth(s.width()); else g.moveLeft((s.width() - g.width()) / 2);
    if (s.height() < g.height()) g.setHeight(s.height()); else g.moveTop((s.height() - g.height()) / 2);
    // The constructor fixed the size, so a smaller one has to be set as the new fixed size; a
    // plain resize would be held to the old limits.
    if (g.size() != size()) setFixedSize(g.size());
    move(g.topLeft());
  }
  SetCaptions();
}

// The labels and the check box are in no layout, so each is resized to its new text, or a longer
// translation would be cut off. The status line goes back to "OK" as well.
void TF_packer::SetCaptions() {
  setWindowTitle(QString::fromUtf8(LangText(kCaption)));
  CheckBox1->setText(QString::fromUtf8(LangText(kChangePath)));
  CheckBox1->adjustSize();
  GroupBox2->setTitle(QString::fromUtf8(LangText(kPath)));
  Label1->setText(QString::fromUtf8(LangText(kDataFolder)));
  Label1->adjustSize();
  Label2->setText(QString::fromUtf8(LangText(kZipFolder)));
  Label2->adjustSize();
  Label3->setText(QString::fromUtf8(LangText(kFileName)));
  Label3->adjustSize();
  LStatus->setText("OK");
}

// Enables the path fields and browse buttons only while the box is ticked. Disabled fields still
// count: BitBtn1Click reads their text either way.
void TF_packer::CheckBox1Click() {
  const bool on = CheckBox1->isChecked();
  for (QWidget* w : {static_cast<QWidget*>(Edit2), static_cast<QWidget*>(Edit4),
                     static_cast<QWidget*>(Edit1), static_cast<QWidget*>(Button1),
                     static_cast<QWidget*>(Button3)})
    w->setEnabled(on);
}

void TF_packer::Button3Click() {
  const std::string folder = platform::SelectDirectory("", "");
  // An empty result leaves the field as it was.
  if (!folder.empty()) Edit2->setText(Q(folder));
}

void TF_packer::Button1Click() {
  const std::string folder = platform::SelectDirectory("", "");
  if (!folder.empty()) Edit4->setText(Q(folder));
}

void TF_packer::BitBtn1Click() {
  // The local event loop below keeps delivering events, so this method could be entered again
  // while a zip runs; a second run would share the stop flag and the paths.
  if (zipping_) return;
  ArchiveFileName = S(Edit4->text()) + "/" + S(Edit1->text());
  BaseFolder = S(Edit2->text());
  // The archive is written on a thread of its own while this one waits in
  // an event loop: the window's close, its Cancel and a stop signal (which
  // ends every event loop) are seen at once and stop the zip at its next
  // file, the earlier archive kept.
  TFolderZipResult result;
  // Set by the worker before it queues the quit, so a loop ended by that quit always finds it
  // true.
  std::atomic<bool> done{false};
  QEventLoop loop;
  // Cleared at the start and not at the end, so that StopRequested still answers for the last run
  // once it is over.
  stop_ = false;
  zipping_ = true;
  BitBtn1->setEnabled(false);
  std::thread worker([&] {
    result = ZipFolder(BaseFolder, ArchiveFileName, [this](const std::string& name) {
      if (OnWorkerFile) OnWorkerFile(name);
      // Widgets may be touched only on the window's thread, so the name is copied and queued to
      // it. Calls still waiting when the run ends find zipping_ false and do not overwrite the
      // final status.
      QMetaObject::invokeMethod(this, [this, name] { if (zipping_) ZipFileProgress(name); }, Qt::QueuedConnection);
    }, &stop_);
    done = true;
    // Queued and not called directly: if the worker finishes before exec() starts, the quit waits
    // in the queue and still ends the loop.
    QMetaObject::invokeMethod(&loop, [&loop] { loop.quit(); }, Qt::QueuedConnection);
  });
  loop.exec();
  if (!done) stop_ = true;  // the loop ended for the program's end
  // The worker writes to locals of this method by reference, so it must have ended before result
  // is read or the method returns. With the stop flag set, the wait lasts until ZipFolder next
  // polls it.
  worker.join();
  zipping_ = false;
  BitBtn1->setEnabled(true);
  // Tested before Ok, so a stop the operator asked for shows in the status line and not as an
  // error box.
  if (result.Cancelled) {
    LStatus->setText(QString::fromUtf8(LangText(kCancelled)));
    return;
  }
  if (!result.Ok) {
    // A failure of the archive itself is said in the window's language.
    const std::string error = result.ErrorCode != 0
                                  ? ArchiveFileName + ": " + platform::FileErrorReason(result.ErrorCode)
                                  : result.Error;
    platform::MessageBox(std::string(LangText(kCannotZip)) + Shown(error), S(windowTitle()),
                         platform::mbOK, platform::miError);
    return;
  }
  LStatus->setText(QString::fromUtf8(LangText(kDone)));
  // Draws "done" at once, before the notes box opens over the window.
  LStatus->repaint();
  if (result.Notes.empty()) return;
  std::string text = LangText(kWrittenWithNotes);
  for (std::size_t i = 0; i < result.Notes.size() && i < kNotesShown; ++i)
    text += "\n" + std::string(kNoteMark) + NoteLine(result.Notes[i]);
  // With 42 notes, 30 are listed and this line gives the remaining 12.
  if (result.Notes.size() > kNotesShown)
    text += "\n" + std::string(kNoteMark) + LangText(kMoreNotes) + std::to_string(result.Notes.size() - kNotesShown);
  // The inner call fills "%1" and the outer one then finds only "%2": 120 entries and 3 left out
  // read "Archived: 120; left out: 3."
  text += "\n\n" + Replaced(Replaced(LangText(kSummary), std::to_string(result.Entries)), std::to_string(result.LeftOut));
  platform::MessageBox(text, S(windowTitle()), platform::mbOK, platform::miWarning);
}

// Closing the window and Cancel both end up here, so one place asks a running zip to stop.
// BitBtn1Click is still waiting in its loop and finishes the run after the window is gone.
void TF_packer::hideEvent(QHideEvent* event) {
  if (zipping_) stop_ = true;
  QWidget::hideEvent(event);
}

void TF_packer::BitBtn2Click() { hide(); }

// Runs on the window's thread, through the call BitBtn1Click queues for each file.
void TF_packer::ZipFileProgress(const std::string& name) {
  LStatus->setText(Q(name));
  LStatus->repaint();
}

}  // namespace forms
