// The modem console: the reply-line assembler, connect and no-carrier
// recognition, the modem search, typed commands, dial and hang-up, the
// information and GSM init sequences, and the telephone list.
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QComboBox>

#include "platform/Beep.h"
#include "platform/Clock.h"
#include "platform/Cp1251.h"
#include "platform/FileAsideReport.h"
#include "platform/FileHoldsText.h"
#include "platform/FormatSettings.h"
#include "platform/MessageService.h"
#include "platform/Paths.h"
#include "platform/SafeCall.h"
#include "platform/WallClock.h"
#include "setupdesk/forms/PageFlow.h"
#include "setupdesk/forms/SpeedButton.h"
#include "setupdesk/forms/UserForm.h"

namespace setupdesk {

namespace {
// Runs the modem console: typed, dialled and scripted commands leave through SendModemCommand, and
// NewDevCom1AllReceive assembles the replies into lines, shows them and picks out connects, a lost
// carrier and the modem's name. ModemStep is shared by the search and both timer sequences: small
// values index the next command, 20 marks a search waiting for a name, so starting one of them
// takes the position away from another. LastTypedCommand lets the receiver drop a command's echo.
// The telephone list supplies the dial string that BeginModemClick sends.
constexpr Text3 kPortNotOpen{" COM port not open", " COM порт не открыт", " COM порт не вiдкритий"};
// A reply line longer than this is cut: a line that never ends must not
// grow without bound.
constexpr size_t kMaxReplyLine = 1000;

// InfoModemTimer walks this list by ModemStep with a fixed bound of 10, so the size and that bound
// change together.
constexpr const char* kInfoCommands[10] = {"ATI1", "ATI2", "ATI3", "ATI4", "ATI5",
                                           "ATI6", "ATI7", "ATI8", "ATI9", "AT&V0"};
// The first text is shown in the console for the operator, the second is what goes to the modem.
struct InitStep {
  const char* line;
  const char* command;
};
// The order counts: AT&F resets the settings and would undo anything sent before it, and AT&W
// stores the settings in force, so it has to come last. WC1306ModemInitTimer stops at a fixed 8,
// the size of this list.
constexpr InitStep kInitSteps[8] = {
    {"AT&F - удаляет все предыдущие настройки модема", "AT&F"},
    {"AT&K0 - отключает контроль потока", "AT&K0"},
    {"AT+IPR=4800  скорость DTE - DTE обмена", "AT+IPR=4800"},
    {"AT+CBST=70,0,1  протокол обмена", "AT+CBST=70,0,1"},
    {"ATS0 = 2 - поднятие трубки после 2 звонков", "ATS0=2"},
    {"ATE0   - отключает эхо", "ATE0"},
    {"ATQ1  - отключает ответ модема", "ATQ1"},
    {"AT&W сохраняет  текущую конфигурацию ( ответа нет )", "AT&W"},
};
}  // namespace

void TUserForm::CreateConsolePage(QWidget* page) {
  auto* modemBox = new QGridLayout(page);
  term_comment = new QPlainTextEdit(page);
  term_comment->setObjectName("term_comment");
  term_comment->setToolTip("AT + Enter");
  BitBtn5 = NamedButton("BitBtn5", "Очистить", page);
  BitBtn5->setToolTip("Очистка поля ввода/вывода данных");
  BitBtn3 = NamedButton("BitBtn3", "Сохранить", page);
  BitBtn3->setToolTip("Сохранить  историю ввода/ответы/конфигурацию модема в файл");
  BitBtn6 = NamedButton("BitBtn6", "ATI", page);
  BitBtn6->setToolTip("Описание модема: Название и  текущие  настройки ");
  SpeedButton11 = new TSpeedButton("SpeedButton11", "COM 115k WaveCom GSM", 12, page);
  BitBtn2 = NamedButton("BitBtn2", "Wavecom 1306B", page);
  ModemSearch = NamedButton("ModemSearch", "ModemSearch", page);
  ModemSearch->setToolTip(BitBtn6->toolTip());
  BitBtn2->hide();
  ModemSearch->hide();
  // The console spans six columns, one for each button in the row beneath; a further button needs
  // a wider span.
  modemBox->addWidget(term_comment, 0, 0, 1, 6);
  int m = 0;
  for (QWidget* w : std::initializer_list<QWidget*>{BitBtn5, BitBtn3, BitBtn6, SpeedButton11, BitBtn2, ModemSearch})
    modemBox->addWidget(w, 1, m++);
}

void TUserForm::LogPortNotOpen(bool select) { Log(kPortNotOpen, std::string(), select); }

// Turns a failed send into a log line, so callers such as the init timer can send without asking
// first whether the port is open.
void TUserForm::SendModemCommand(const std::string& line) {
  try {
    NewDevCom1->ModemCommand(line);
  } catch (const std::exception&) {
    LogPortNotOpen(true);
  }
}

// Works by pressing SpeedButton10, not by touching BeginModem; BeginModemClick does the same when
// no number is given.
void TUserForm::ReleaseBeginModem() { SpeedButton10->SetDown(true); }

// Bytes gather in ModemReplyLine across calls, so a line may arrive in pieces: "O" and then "K"
// with its line end still give one "OK". A line feed ends the line, printable bytes are kept, and
// other bytes are dropped.
void TUserForm::NewDevCom1AllReceive(const uint8_t* buffer, int count) {
  if (count <= 0 || !buffer) return;
  for (int i = 0; i < count; ++i) {
    const uint8_t b = buffer[i];
    if (b == 0x0D) continue;
    if (b >= 0x20 && b <= 0x7F) {
      // Once the limit is reached, further characters are dropped until a line feed ends the line;
      // the part kept is still evaluated.
      if (ModemReplyLine.size() < kMaxReplyLine) ModemReplyLine.push_back(char(b));
      continue;
    }
    if (b != 0x0A) continue;
    const std::string line = ModemReplyLine;
    // A line equal to the last command is its echo: the console already shows that text, so it is
    // neither repeated nor counted. It still passes through the checks below.
    if (line != LastTypedCommand) {
      term_comment->appendPlainText(QString::fromStdString(line));
      LogSame(" >> " + line);
      ++ModemLineCount;
    }
    if (line == "CONNECT" || line == "CONNECT4800" || line == "CONNECT9600") ZerEdeQZ_K471ModemConnect();
    // Hayes modems write the result with a blank; both forms end the call.
    if (line == "NOCARRIER" || line == "NO CARRIER") {
      Log({" ! Modem - no connect ( NOCARRIER ) ", " ! Модем - 'Нет несущей ( NOCARRIER )' ",
           " ! Модем - 'Нема звязку ( NOCARRIER )' "});
      ReleaseBeginModem();
    }
    // The count must exceed 1, so the first counted line of a search, for instance the echo of
    // ATI4, is not taken for the name. An "OK" is passed over too.
    if (ModemStep == 20 && line != "OK" && ModemLineCount > 1) {
      ModemName = line;
      if (ModemName.empty()) return;  // the rest of the chunk goes, the search waits on
      GroupBoxModem->setTitle(QString::fromStdString(ModemName));
      // ModemSearchClick disabled both buttons; a name found gives them back, and step 0 then
      // keeps later lines from being taken for a name.
      BeginModem->setEnabled(true);
      EndModem->setEnabled(true);
      ModemStep = 0;
    }
    ModemReplyLine.clear();
  }
}

void TUserForm::ZerEdeQZ_K471ModemConnect() {
  platform::Beep(70, 100);
  Log({" ! Modem connect executed", " ! Модемная связь  установлена ", " ! Модемний зв'язок встановлений"});
}

void TUserForm::ZerEdeQZ_K471ModemDisconnect() {
  Log({" ! Modem connect closed", " ! Модемная связь  завершена ", " ! Модемний зв'язок завершений"});
}

bool TUserForm::eventFilter(QObject* watched, QEvent* event) {
  // The grids get the event first, and one they consume goes no further.
  if (GridEventFilter(watched, event)) return true;
  if (watched == term_comment && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    // The filter sees the key before the text box does, so the cursor still stands in the typed
    // line when the handler reads it. The event is not consumed, so the box can add its line break
    // afterwards.
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
      platform::SafeCall("term_comment", [this] { term_commentKeyPress(QChar(13)); });
  } else if (watched == comment && event->type() == QEvent::MouseButtonPress) {
    platform::SafeCall("comment", [this] { commentClick(); });
  }
  return QMainWindow::eventFilter(watched, event);
}

void TUserForm::term_commentKeyPress(QChar key) {
  if (key != QChar(13)) return;
  // Takes the whole line under the cursor, so Enter on an older line sends that one again. It is
  // stored before sending, so that the receiver already knows the echo when it arrives.
  LastTypedCommand = term_comment->textCursor().block().text().toStdString();
  if (SerialOpen()) SendModemCommand(LastTypedCommand);
  else LogPortNotOpen(false);
}

void TUserForm::BeginModemClick() {
  if (!SerialOpen()) {
    LogPortNotOpen(true);
    return;
  }
  EndModem->SetDown(false);
  std::string text = ModemInitString->text().toStdString();
  if (text.empty()) {
    Log({" number not select", " номер не выбран ", " номера не вибранний "}, std::string(), false);
    SpeedButton10->SetDown(true);
    SelectLastLogLine();
    return;
  }
  // Everything from the first blank on is cut, which removes the padding of a number picked from
  // the list: "ATD123" followed by blanks is sent as "ATD123".
  const size_t blank = text.find(' ');
  if (blank != std::string::npos) text.erase(blank);
  Log({" Initializing the modem and set of number:", " Инициализация модема и набор номера: ",
       " Інициалізація модему та набір номера: "},
      text, false);
  SendModemCommand(text);
  SelectLastLogLine();
}

void TUserForm::EndModemClick() {
  // Comes before the port check, so the dial button is released even when the port is closed.
  ReleaseBeginModem();
  if (!SerialOpen()) {
    LogPortNotOpen(true);
    return;
  }
  // The running exchange is broken off before its port is closed under it.
  ZerEdeQZ_K471->BreakTransmit();
  // Closing the port drops DTR, which is what hangs the modem up; the
  // escape and ATH after it only make sure.
  NewDevCom1->SetOpen(false);
  // Half a second with the port closed gives the modem time to notice the dropped DTR.
  platform::Sleep(500);
  // The port is set up anew while it is still closed: first its name from the selection, then the
  // protocol and the sequencer. DTR and RTS are raised after the opening, as they are lines of an
  // open port.
  NewDevCom1->SetCommNet(adv_port->currentText().toStdString());
  ZerEdeQZ_K471->Initialization();
  Sequencer->LineChanged();
  NewDevCom1->SetOpen(true);
  NewDevCom1->SetDTR(true);
  NewDevCom1->SetRTS(true);
  LogSame(" Modem: +++ / ATH ");
  SendModemCommand("+++");
  SendModemCommand("ATH");
}

void TUserForm::ModemSearchClick() {
  // A half-received line and the old line count would falsify the search, so both are reset before
  // the query goes out.
  ModemReplyLine.clear();
  BeginModem->setEnabled(false);
  EndModem->setEnabled(false);
  ModemLineCount = 0;
  platform::Sleep(500);
  if (SerialOpen()) SendModemCommand(ModemQueryCommand);
  // From here on the receiver looks for a name. The value lies outside the ranges of both timer
  // sequences, so one still running stops at its next tick.
  ModemStep = 20;
  // The box says "not found" from the start, and the receiver overwrites it with the name if one
  // arrives. A language value other than 0..2 leaves the title as it is.
  const char* title = Language == 0 ? " modem don`t found " : Language == 1 ? " модем не найден " : Language == 2 ? " модем не знайденний" : nullptr;
  if (title) GroupBoxModem->setTitle(QString::fromUtf8(title));
}

void TUserForm::SpeedButton12Click() { ModemQueryCommand = "ATI+CGMI"; }
void TUserForm::SpeedButton13Click() { ModemQueryCommand = "ATI4"; }

// Positions 1 and 2 choose the same queries as SpeedButton12 and SpeedButton13; another position
// keeps the query chosen before.
void TUserForm::ComboBox1Change() {
  if (ComboBox1->currentIndex() == 1) ModemQueryCommand = "ATI+CGMI";
  else if (ComboBox1->currentIndex() == 2) ModemQueryCommand = "ATI4";
}

void TUserForm::BitBtn6Click() {
  ModemStep = 0;
  // The commands go out one per timer tick and not in a loop, which leaves room for each reply in
  // between.
  InfoModem.SetEnabled(true);
}

void TUserForm::InfoModemTimer() {
  if (!SerialOpen()) {
    LogPortNotOpen(true);
    return;
  }
  // Steps 0 to 9 send ATI1 to AT&V0; the tick that finds step 10 sends nothing and stops the
  // timer.
  if (ModemStep >= 0 && ModemStep < 10) {
    SendModemCommand(kInfoCommands[ModemStep]);
    ++ModemStep;
  } else {
    InfoModem.SetEnabled(false);
  }
}

void TUserForm::BitBtn2Click() {
  ModemStep = 0;
  WC1306ModemInit.SetEnabled(true);
}

void TUserForm::WC1306ModemInitTimer() {
  // Eight ticks send the eight commands, and the ninth reports the end and stops the timer.
  if (ModemStep < 0 || ModemStep >= 8) {
    WC1306ModemInit.SetEnabled(false);
    term_comment->appendPlainText(QString::fromUtf8("Инициализация для подключения к прибору - завершена"));
    return;
  }
  const InitStep& step = kInitSteps[ModemStep];
  term_comment->appendPlainText(QString::fromUtf8(step.line));
  // The descriptive line is already in the console, so the receiver is told the bare command and
  // drops its echo.
  LastTypedCommand = step.command;
  ++ModemStep;
  SendModemCommand(step.command);  // a closed port refuses it: logged
}

void TUserForm::AddModemNameClick() {
  std::string entry = ModemInitString->text().toStdString();
  // Pads the number to 25 bytes so that the remarks line up: "ATD123" gets 19 blanks, then two
  // more stand before the remark.
  if (entry.size() < 25) entry.append(25 - entry.size(), ' ');
  entry += "  " + comment->text().toStdString();
  // The list is kept in its file at the close: an entry it cannot hold is
  // refused here, not written with "?".
  if (!platform::FileHoldsOrSay(entry, PhoneListPath(), ModemInitString->toolTip().toStdString())) return;
  PhoneListBox->addItem(QString::fromStdString(entry));
}

void TUserForm::DelModemNameClick() {
  // The current row can outlast its selection, so an entry is deleted just when it is also
  // selected. takeItem hands the item over to the caller, hence the delete.
  const int row = PhoneListBox->currentRow();
  if (row >= 0 && PhoneListBox->currentItem() && PhoneListBox->currentItem()->isSelected())
    delete PhoneListBox->takeItem(row);
}

void TUserForm::PhoneListBoxClick() {
  QListWidgetItem* item = PhoneListBox->currentItem();
  if (!item) return;
  QString text = item->text();
  // Keeps the first 19 characters of a padded entry, which drops the remark; the blanks left after
  // a shorter number are cut in BeginModemClick.
  if (text.size() > 20) text = text.left(19);
  ModemInitString->setText(text);
  BeginModem->setText(ModemInitString->text() + " >> ");
}

void TUserForm::ModemInitStringChange() { BeginModem->setText(ModemInitString->text() + " >> "); }

void TUserForm::commentChange() {
  // Clears the field just when it holds exactly this word; a remark the operator typed stays.
  if (comment->text() == "comment") comment->clear();
}

namespace {
constexpr Text3 kSaveHistoryTitle = {"Save the history", "Записать историю", "Записати історію"};
}  // namespace

void TUserForm::BitBtn3Click() {
  std::string date = platform::DateToStr(platform::Today());
  // A date with slashes would read as folders in the suggested file name, so dd/mm/yyyy becomes
  // dd.mm.yyyy.
  for (char& c : date)
    if (c == '/' || c == '\\') c = '.';
  const std::string file = platform::SaveFileName(InLanguage(kSaveHistoryTitle, Language), "modem-" + date + ".wri", "MS Text  (*.wri)");
  if (file.empty()) return;
  // Written aside: a failed write, sync or close keeps an earlier file.
  platform::SaveChosenFileOrSay(file, platform::ToCp1251(term_comment->toPlainText().toStdString() + "\r\n"));
}

// Empties the display alone; a reply line still being assembled is kept and appears once it is
// complete.
void TUserForm::BitBtn5Click() { term_comment->clear(); }

}  // namespace setupdesk
