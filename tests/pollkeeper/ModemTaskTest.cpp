// One exchange of the modem task against the simulated modem, with the
// stand-in data library for results that come, come late, twice or never.
#include <QLabel>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "link/protocol/NewDevCom.h"
#include "pollkeeper/PollFixture.h"
#include "pollkeeper/TF_ES.h"
#include "pollkeeper/VQ_Log.h"
#include "pollkeeper/VQ_Modem_Task.h"
#include "pollkeeper/VQ_Net_Task.h"
#include "registry/R80M_DataDevice.h"
#include "platform/FileErrorReason.h"
#include "support/FaultShim.h"

using pollkeeper::TVQ_Modem_Task;

namespace {

// A port whose close does not take: the task must say so (161).
class StuckPort : public TVQRS232_Modem {
 public:
  bool stuck = true;
  void CloseDevice() override {
    if (!stuck) TVQRS232_Modem::CloseDevice();
  }
};

struct ExchangeTest : ::testing::Test {
  testsupport::TempDir dir;
  testsupport::TempDir control;
  testsupport::ScaledTime scale{0.02};
  polltest::ModemRig rig;
  QPlainTextEdit memo;
  pollkeeper::TVQ_Log log;
  QLabel status;
  std::unique_ptr<TVQ_Modem_Task> task;
  std::vector<std::pair<bool, int>> results;
  std::unique_ptr<pollkeeper::TVQ_Componentry> element;

  void SetUp() override {
    setenv("SUITE_STUB_DIR", control.Path().c_str(), 1);
    testsupport::DialogRecorder::Instance().Clear();
    log.Memo = &memo;
    log.AddInMemo = true;
    MakeTask(std::make_unique<TVQRS232_Modem>());
    element = polltest::DueElement(polltest::WriteDevice(dir.File("baza"), "1234&99", 2817, "1234", "99"), rig.Path());
    // Bounds far above what a loaded machine needs (scaled: 5 s, 6 s); the
    // tests of these waits set their own.
    element->TimeReachError = 250000;
    element->TimeUpDateError = 300000;
  }
  void TearDown() override {
    task.reset();
    unsetenv("SUITE_STUB_DIR");
  }
  void MakeTask(std::unique_ptr<TVQRS232_Modem> port) {
    task = std::make_unique<TVQ_Modem_Task>(std::move(port));
    rig.Wire(*task->Port());
    task->SetLog(&log);
    task->ASPathLib = polltest::StubFolder();
    task->ASPathBazaNet = dir.File("baza");
    task->LStatus = &status;
    task->OnGoodResult = [this](std::uint8_t c) { results.push_back({true, c}); };
    task->OnBadResult = [this](std::uint8_t c) { results.push_back({false, c}); };
  }
  void Script(const std::string& library, const std::string& line) {
    std::ofstream(control.File(library + ".script")) << line << "\n";
  }
  std::string Calls(const std::string& library) {
    std::ifstream in(control.File(library + ".calls"));
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  // The memo's lines without their time stamps.
  std::vector<std::string> Lines() {
    std::vector<std::string> out;
    static const QRegularExpression stamp("^#[^#]*#");
    for (const QString& l : memo.toPlainText().split('\n', Qt::SkipEmptyParts))
      out.push_back(QString(l).replace(stamp, "#").toStdString());
    return out;
  }
  bool Ended() { return testsupport::WaitUntil([&] { return !results.empty() && !task->Busy(); }, 15000); }
};

TEST_F(ExchangeTest, ASuccessLogsEveryStepAndHangsUp) {
  Script("devfeed0B00", "_UpDadaBaza=done 0 late");
  task->UpdataDev(element.get());
  ASSERT_TRUE(Ended());
  EXPECT_EQ(results, (std::vector<std::pair<bool, int>>{{true, 0}}));
  const std::string port = rig.Path();
  EXPECT_EQ(Lines(), (std::vector<std::string>{
                         "# Котельная  Открываем порт.",
                         "# Котельная  Порт " + port + " открыт.",
                         "# Котельная  Попытка установить соединение.55501234",
                         "# Котельная  Связь модемов установлена.",
                         "# Котельная  Обновление данных.",
                         "# Котельная  Данные успешно обновлены.",
                         "# Котельная  Отключение соединения.",
                         "# Котельная  Cоединения отключено.",
                     }));
  // The hang-up sends "ATH" and drops DTR at once; the line change is seen
  // at once and the bytes at the line's pace, so on a slow machine the
  // modem has already hung up and takes the "ATH" as a command. No escape,
  // no second dial either way.
  const std::vector<std::string> dialOnly{"ATD55501234"}, dialThenLateAth{"ATD55501234", "ATH"};
  const std::vector<std::string> commands = rig.modem.Commands();
  EXPECT_TRUE(commands == dialOnly || commands == dialThenLateAth) << testing::PrintToString(commands);
  EXPECT_FALSE(task->Port()->GetOpened());
  EXPECT_FALSE(rig.lines->Dtr());
  EXPECT_FALSE(rig.lines->Rts());
  // The library got the device through a link riding on the task's port.
  EXPECT_NE(Calls("devfeed0B00").find("_UpDadaBaza"), std::string::npos);
  EXPECT_FALSE(task->NetTask()->Link()->PortAttached());  // given back at the result
}

TEST_F(ExchangeTest, NoCarrierInTimeGives128WithTheLinesOffAndThePortClosed) {
  rig.modem.SetDialScript({"", 0});  // the far end never answers
  element->TimeReachError = 3000;
  task->UpdataDev(element.get());
  ASSERT_TRUE(Ended());
  EXPECT_EQ(results, (std::vector<std::pair<bool, int>>{{false, 128}}));
  const auto lines = Lines();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[lines.size() - 2], "# Котельная  Превышен интервал ожидания ответа от модема.");
  EXPECT_EQ(lines.back(), "# Котельная  Закрываем порт.");
  EXPECT_FALSE(task->Port()->GetOpened());
  EXPECT_FALSE(rig.lines->Dtr());
  EXPECT_FALSE(rig.lines->Rts());
}

// The escape needs silence around "+++": with it the modem leaves the data
// mode and takes the "ATH" as a command.
TEST_F(ExchangeTest, ABreakDuringTheUpdateEscapesHangsUpAndGives144) {
  Script("devfeed0B00", "_UpDadaBaza=never");
  // Scaled: 200 ms, far above the modem's 20 ms guard, so a loaded machine
  // that wakes the simulated modem late still sees the silence after "+++".
  task->EscapeGuardMs = 10000;
  task->UpdataDev(element.get());
  ASSERT_TRUE(testsupport::WaitUntil([&] { return !Calls("devfeed0B00").empty(); }, 15000));
  task->BreakConnect();
  ASSERT_TRUE(Ended());
  EXPECT_EQ(results, (std::vector<std::pair<bool, int>>{{false, 144}}));
  const auto lines = Lines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "# Котельная  Попытка обрыва связи."), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "# Котельная  Освобождаем библитеку"), lines.end());
  EXPECT_NE(Calls("devfeed0B00").find("_BreakTransmit"), std::string::npos);
  EXPECT_TRUE(testsupport::WaitUntil([&] { return rig.modem.Commands().size() == 2; }, 3000));
  EXPECT_EQ(rig.modem.Commands(), (std::vector<std::string>{"ATD55501234", "ATH"}));
  EXPECT_FALSE(task->Port()->GetOpened());
  EXPECT_EQ(task->NetTask()->AbandonedWaiting(), 1u);  // its records wait for the library
  // The library still holds its link: the port went back to the task, so a
  // send the library makes now is dropped, never made on the task's port.
  static const QRegularExpression linkText("link=0x([0-9a-f]+)");
  const auto m = linkText.match(QString::fromStdString(Calls("devfeed0B00")));
  ASSERT_TRUE(m.hasMatch());
  auto* libraryLink = reinterpret_cast<TNewDevCom*>(m.captured(1).toULongLong(nullptr, 16));
  EXPECT_FALSE(libraryLink->PortAttached());
  EXPECT_NO_THROW(libraryLink->Transmit_Byte(0x42));
}

TEST_F(ExchangeTest, AnUpdateTimeoutGives160AndALateResultIsIgnored) {
  Script("devfeed0B00", "_UpDadaBaza=never");
  element->TimeUpDateError = 3000;
  task->UpdataDev(element.get());
  ASSERT_TRUE(Ended());
  EXPECT_EQ(results, (std::vector<std::pair<bool, int>>{{false, 160}}));
  const auto lines = Lines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "# Котельная  Превышен интервал ожидания обновления данных"),
            lines.end());
  // The library reports after all, through the pair it was given.
  const std::string calls = Calls("devfeed0B00");
  static const QRegularExpression pair("done=0x([0-9a-f]+)/0x([0-9a-f]+)");
  const auto m = pair.match(QString::fromStdString(calls));
  ASSERT_TRUE(m.hasMatch());
  auto fn = reinterpret_cast<TDllResultProc>(m.captured(1).toULongLong(nullptr, 16));
  auto ctx = reinterpret_cast<void*>(m.captured(2).toULongLong(nullptr, 16));
  fn(ctx, 0);
  fn(ctx, 0);
  // Freed once the library ended; a second delivery would have come by the
  // end of one more delivery delay.
  ASSERT_TRUE(testsupport::WaitUntil([&] { return task->NetTask()->AbandonedWaiting() == 0; }, 15000));
  ASSERT_TRUE(testsupport::WaitPastTimer(task->NetTask()->Bridge().Interval));
  EXPECT_EQ(results.size(), 1u);
}

// Weeks of unattended updates broken off: each abandoned exchange's link is
// kept only until its library has ended with it, then serves a later
// exchange, so the links the task holds stay few however many updates were
// abandoned. A link is never handed on while its library may still use it.
TEST_F(ExchangeTest, TheLinkOfAnAbandonedUpdateServesALaterOneOnceItsLibraryHasEnded) {
  Script("devfeed0B00", "_UpDadaBaza=never");
  pollkeeper::TVQ_Net_Task net;
  net.FPathLib = polltest::StubFolder();
  net.FPathBazaNet = dir.File("baza");
  net.FXModem = task->Port();
  static const QRegularExpression call("_UpDadaBaza[^\\n]*link=0x([0-9a-f]+)[^\\n]*done=0x([0-9a-f]+)/0x([0-9a-f]+)");
  struct TCall {
    std::string link;
    TDllResultProc done;
    void* context;
  };
  auto abandonedUpdate = [&] {
    EXPECT_TRUE(net.UpDateBaza(*element));
    net.BreakTrans();
    TCall c{};
    auto it = call.globalMatch(QString::fromStdString(Calls("devfeed0B00")));
    while (it.hasNext()) {
      const auto m = it.next();
      c = {m.captured(1).toStdString(), reinterpret_cast<TDllResultProc>(m.captured(2).toULongLong(nullptr, 16)),
           reinterpret_cast<void*>(m.captured(3).toULongLong(nullptr, 16))};
    }
    return c;
  };
  // The first library has not ended: the next update gets another link.
  const TCall first = abandonedUpdate();
  ASSERT_FALSE(first.link.empty());
  const TCall second = abandonedUpdate();
  EXPECT_NE(second.link, first.link);
  EXPECT_EQ(net.AbandonedWaiting(), 2u);
  EXPECT_EQ(net.LinksKept(), 2u);
  // Once the libraries have reported, their links serve the later updates.
  for (const TCall& c : {first, second}) c.done(c.context, 1);
  ASSERT_TRUE(testsupport::WaitUntil([&] { return net.AbandonedWaiting() == 0; }, 15000));
  for (int round = 0; round < 6; ++round) {
    SCOPED_TRACE(round);
    const TCall c = abandonedUpdate();
    EXPECT_TRUE(c.link == first.link || c.link == second.link) << c.link;
    c.done(c.context, 1);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return net.AbandonedWaiting() == 0; }, 15000));
    EXPECT_EQ(net.LinksKept(), 2u);
  }
}

TEST_F(ExchangeTest, APortThatStaysOpenGives161) {
  auto port = std::make_unique<StuckPort>();
  StuckPort* stuck = port.get();
  MakeTask(std::move(port));
  Script("devfeed0B00", "_UpDadaBaza=never");
  element->TimeUpDateError = 2000;
  task->UpdataDev(element.get());
  ASSERT_TRUE(testsupport::WaitUntil([&] { return !results.empty(); }, 15000));
  EXPECT_EQ(results, (std::vector<std::pair<bool, int>>{{false, 161}}));
  stuck->stuck = false;
  stuck->CloseDevice();
}

TEST_F(ExchangeTest, ABreakWhileDiallingGivesOneResultAndNoLaterTimeout) {
  rig.modem.SetDialScript({"CONNECT 9600", 60000});
  task->UpdataDev(element.get());
  ASSERT_TRUE(testsupport::WaitUntil([&] { return !rig.modem.DialedNumber().empty(); }, 15000));
  task->BreakConnect();
  ASSERT_TRUE(Ended());
  // The reach time-out started with the dial has run out.
  ASSERT_TRUE(testsupport::WaitPastTimer(element->TimeReachError));
  EXPECT_EQ(results, (std::vector<std::pair<bool, int>>{{false, 144}}));
  EXPECT_FALSE(task->Port()->GetOpened());
}

TEST_F(ExchangeTest, APortThatDoesNotOpenFailsOnceAndTheTaskIsFreeAgain) {
  element->PortName = dir.File("no-such-tty");
  task->UpdataDev(element.get());
  ASSERT_TRUE(Ended());
  EXPECT_EQ(results, (std::vector<std::pair<bool, int>>{{false, 128}}));
  // Named with its element, and why in the log's language.
  EXPECT_EQ(Lines().back(), "# Котельная  Порт не открыт: " + element->PortName + ": Не возможно открыть устройство " +
                                element->PortName + " (такого порта нет)");
  EXPECT_TRUE(testsupport::DialogRecorder::Instance().Requests().empty());
  // The next exchange runs normally.
  results.clear();
  element->PortName = rig.Path();
  Script("devfeed0B00", "_UpDadaBaza=done 0 late");
  task->UpdataDev(element.get());
  ASSERT_TRUE(Ended());
  EXPECT_EQ(results, (std::vector<std::pair<bool, int>>{{true, 0}})) << memo.toPlainText().toStdString();
}

TEST_F(ExchangeTest, ADoubleResultIsDeliveredOnce) {
  // No time-out is at stake here: the connect may take what a slow machine
  // (a sanitizer build under load) needs, within the wait for the end.
  element->TimeReachError = 500000;
  element->TimeUpDateError = 600000;
  Script("devfeed0B00", "_UpDadaBaza=done 0, error 1, done 0 late");
  task->UpdataDev(element.get());
  ASSERT_TRUE(Ended());
  // A second result would have been delivered by the end of its own delay.
  ASSERT_TRUE(testsupport::WaitPastTimer(task->NetTask()->Bridge().Interval));
  EXPECT_EQ(results, (std::vector<std::pair<bool, int>>{{true, 0}}));
}

// devfeed0B00 ends a failed update through its done callback with 1: only a
// done with 0 is a success, whichever callback carries the code.
TEST_F(ExchangeTest, ADoneWithACodeOtherThan0IsAFailedUpdate) {
  struct Case { const char* script; int code; };
  for (const Case& c : std::vector<Case>{{"done 1 late", 1}, {"done 7 late", 7}, {"error 1 late", 1}}) {
    SCOPED_TRACE(c.script);
    // The modem sees DTR drop at the last hang-up before the next call.
    ASSERT_TRUE(testsupport::WaitUntil([&] { return !rig.modem.Online(); }, 5000));
    results.clear();
    memo.clear();
    Script("devfeed0B00", std::string("_UpDadaBaza=") + c.script);
    task->UpdataDev(element.get());
    ASSERT_TRUE(Ended());
    EXPECT_EQ(results, (std::vector<std::pair<bool, int>>{{false, c.code}})) << memo.toPlainText().toStdString();
    const auto lines = Lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "# Котельная  Ошибка обновления данных."), lines.end());
    EXPECT_EQ(std::find(lines.begin(), lines.end(), "# Котельная  Данные успешно обновлены."), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "# Котельная  Отключение соединения."), lines.end());
  }
}

TEST_F(ExchangeTest, AMissingLibraryFailsAtOnceWithoutABox) {
  testsupport::TempDir empty;
  task->ASPathLib = empty.Path();
  element->TimeUpDateError = 600000;  // far beyond the wait below
  task->UpdataDev(element.get());
  ASSERT_TRUE(Ended());
  EXPECT_EQ(results, (std::vector<std::pair<bool, int>>{{false, 1}}));
  const auto lines = Lines();
  const std::string missing = "# Котельная  NotLIB\n" + LibraryPath(empty.Path(), "devfeed0B00");
  EXPECT_NE(memo.toPlainText().toStdString().find("NotLIB"), std::string::npos);
  EXPECT_NE(memo.toPlainText().toStdString().find(LibraryPath(empty.Path(), "devfeed0B00")), std::string::npos);
  EXPECT_TRUE(testsupport::DialogRecorder::Instance().Requests().empty());
  (void)missing;
}

// ---- What the network task hands the library ----

TEST_F(ExchangeTest, TheDeviceRecordCarriesTheFolderTimeoutAndTheElementsReadFlags) {
  polltest::WriteDevice(dir.File("baza"), "1234&99", 2817, "1234", "99", {{"ReadDataTimeOut", "500"}});
  element->ReadInfo = element->ReadLogHoure = element->ReadLogDay = 0;
  element->ReadLogError = element->ReadLogEdit = 0;
  element->ReadLogUser = 1;
  Script("devfeed0B00", "_UpDadaBaza=done 0 late");
  task->UpdataDev(element.get());
  ASSERT_TRUE(Ended());
  const TR80M_DataDevice* d = task->NetTask()->Device();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->ReadDataTimeOut, 500);
  EXPECT_EQ(d->TypeDevice, 0x0B01);
  EXPECT_EQ(d->SerialDevice, 1234u);
  EXPECT_TRUE(d->Modem);
  EXPECT_EQ(d->DeviceFolder, dir.File("baza/1234&99") + "/");
  const std::vector<int> flags = {d->ReadInfo, d->ReadLogHoure, d->ReadLogDay, d->ReadLogError,
                                  d->ReadLogEdit, d->ReadLogUser, d->ReadLogMonth};
  EXPECT_EQ(flags, (std::vector<int>{0, 0, 0, 0, 0, 1, 0}));
  EXPECT_NE(d->DataLibrary, nullptr);
  // A second exchange reads the folder again into fresh records.
  const auto library = d->DataLibrary;
  polltest::WriteDevice(dir.File("baza"), "1234&99", 2817, "1234", "99", {{"ReadDataTimeOut", "700"}});
  // The modem sees DTR drop at the first hang-up before the second call.
  ASSERT_TRUE(testsupport::WaitUntil([&] { return !rig.modem.Online(); }, 5000));
  results.clear();
  task->UpdataDev(element.get());
  ASSERT_TRUE(Ended());
  EXPECT_EQ(task->NetTask()->Device()->ReadDataTimeOut, 700);
  EXPECT_EQ(task->NetTask()->Device()->DataLibrary, library);
  const std::string calls = Calls("devfeed0B00");
  EXPECT_EQ(std::count(calls.begin(), calls.end(), '\n'), 2);
}

TEST_F(ExchangeTest, AFolderWithoutAReplyTimeOutHandsTheLibrary1000) {
  Script("devfeed0B00", "_UpDadaBaza=done 0 late");
  ASSERT_EQ(platform::TIniFile(element->PathDeviceBaza + "DeviceReestr.ini")
                .ReadString("DeviceConnect", "ReadDataTimeOut", "none"),
            "none");
  task->UpdataDev(element.get());
  ASSERT_TRUE(Ended());
  ASSERT_NE(task->NetTask()->Device(), nullptr);
  EXPECT_EQ(task->NetTask()->Device()->ReadDataTimeOut, 1000);
}

TEST_F(ExchangeTest, AType0701GoesThroughTheCorrectorNetworkRecord) {
  const std::string ini = polltest::WriteDevice(dir.File("baza"), "77&1", 0x0701, "77", "1");
  element = polltest::DueElement(ini, rig.Path());
  element->ReadInfo = element->ReadLogHoure = element->ReadLogDay = 0;
  element->ReadLogError = element->ReadLogEdit = 0;
  element->ReadLogUser = 1;
  Script("arcpull_0701", "_ReadArhive=done 0 late");
  task->UpdataDev(element.get());
  ASSERT_TRUE(Ended());
  EXPECT_EQ(results, (std::vector<std::pair<bool, int>>{{true, 0}}));
  const std::string calls = Calls("arcpull_0701");
  EXPECT_NE(calls.find("_ReadArhive folder=" + dir.File("baza/77&1")), std::string::npos);
  EXPECT_EQ(StatusTag(&status), 4200);
  platform::TIniFile k47(dir.File("baza/77&1/K47Reestr.ini"));
  const std::vector<int> flags = {k47.ReadInteger("DeviceInfo", "ReadInfo", -1),
                                  k47.ReadInteger("DeviceInfo", "ReadLogHoure", -1),
                                  k47.ReadInteger("DeviceInfo", "ReadLogDay", -1),
                                  k47.ReadInteger("DeviceInfo", "ReadLogError", -1),
                                  k47.ReadInteger("DeviceInfo", "ReadLogEdit", -1),
                                  k47.ReadInteger("DeviceInfo", "ReadLogUser", -1)};
  EXPECT_EQ(flags, (std::vector<int>{0, 0, 0, 0, 0, 1}));
}

// A K47Reestr.ini that cannot be written (a full or failing disk) fails the
// exchange before the library is called, the file named in the log; the
// file keeps its earlier bytes.
TEST_F(ExchangeTest, ASwitchesFileThatCannotBeWrittenFailsTheExchange) {
  const std::string ini = polltest::WriteDevice(dir.File("baza"), "77&1", 0x0701, "77", "1");
  element = polltest::DueElement(ini, rig.Path());
  element->ReadLogHoure = 0;
  Script("arcpull_0701", "_ReadArhive=done 0 late");
  const std::string file = dir.File("baza/77&1/K47Reestr.ini");
  const std::string before = testsupport::ReadFileBytes(file);
  for (const char* op : {"rename", "fsync"}) {
    SCOPED_TRACE(op);
    // The modem sees DTR drop at the last hang-up before the next call.
    ASSERT_TRUE(testsupport::WaitUntil([&] { return !rig.modem.Online(); }, 5000));
    results.clear();
    memo.clear();
    {
      faultshim::TArmed armed(op, 1, op == std::string("rename") ? ENOSPC : EIO, "K47Reestr.ini");
      task->UpdataDev(element.get());
      ASSERT_TRUE(Ended());
      ASSERT_GE(armed.Calls(), 1) << "the fault was never reached\n" << memo.toPlainText().toStdString();
    }
    ASSERT_EQ(results.size(), 1u);
    EXPECT_FALSE(results[0].first);
    // With why, in the log's language.
    const std::string reason = op == std::string("rename") ? "диск заполнен" : "ошибка ввода-вывода";
    EXPECT_NE(memo.toPlainText().toStdString().find("Невозможно записать файл реестра (" + reason + "): " + file),
              std::string::npos)
        << memo.toPlainText().toStdString();
    EXPECT_EQ(testsupport::ReadFileBytes(file), before);
    EXPECT_EQ(Calls("arcpull_0701"), "");
  }
}

// A number from a device's file goes after "ATD" only when it is a dial
// string; any other fails the element with the number said, and the modem
// receives nothing at all.
TEST_F(ExchangeTest, ANumberFromTheDeviceFileThatIsNoDialStringIsNeverSent) {
  const struct {
    const char* number;
    const char* why;
  } refused[] = {
      {"12;&W0 ATZ", "символ «;» U+003B недопустим в номере телефона"},
      {"ATZ", "символ «A» U+0041 недопустим в номере телефона"},
      {"12&F", "символ «&» U+0026 недопустим в номере телефона"},
      {"", "номер телефона не задан"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.number);
    const std::string ini =
        polltest::WriteDevice(dir.File("baza"), "1234&99", 2817, "1234", "99", {{"TelephonNumber", c.number}});
    element = polltest::DueElement(ini, rig.Path());
    element->TimeReachError = 250000;
    results.clear();
    memo.clear();
    task->UpdataDev(element.get());
    ASSERT_TRUE(Ended());
    EXPECT_EQ(results, (std::vector<std::pair<bool, int>>{{false, 128}}));
    EXPECT_EQ(Lines(), (std::vector<std::string>{"# Котельная  Номер телефона не набран, обмен не начат: «" +
                                                 std::string(c.number) + "»: " + c.why +
                                                 (c.number[0] ? "; допустимы цифры, + * # , W P T ! @, пробелы, "
                                                                "дефисы и скобки"
                                                              : "")}));
    EXPECT_EQ(rig.modem.Received(), "");
    EXPECT_FALSE(task->Port()->GetOpened());
  }
  // A number with the modifiers and separators a dial string holds goes
  // out as it stands.
  const std::string ini = polltest::WriteDevice(dir.File("baza"), "1234&99", 2817, "1234", "99",
                                                {{"TelephonNumber", "+7 (812) 555-12-34,,W9"}});
  element = polltest::DueElement(ini, rig.Path());
  element->TimeReachError = 250000;
  element->TimeUpDateError = 300000;
  results.clear();
  Script("devfeed0B00", "_UpDadaBaza=done 0 late");
  task->UpdataDev(element.get());
  ASSERT_TRUE(Ended());
  EXPECT_EQ(results, (std::vector<std::pair<bool, int>>{{true, 0}}));
  EXPECT_EQ(rig.modem.Received().rfind("ATD+7 (812) 555-12-34,,W9\r", 0), 0u) << rig.modem.Received();
}

// A device whose registry file exists and cannot be read is never dialled
// (it was dialled, then handed to the library of the default type 4096):
// the element fails, the log names the file and why, and the modem
// receives nothing.
TEST_F(ExchangeTest, ADeviceWhoseRegistryFileCannotBeReadIsNeverDialled) {
  struct Case {
    int type;
    const char* file;
    const char* op;  // nullptr: a folder of the file's name (EISDIR), the file emptied or garbage
    int error;
    const char* why;
  };
  for (const Case& c : {Case{2817, "DeviceReestr.ini", "open", EACCES, "доступ запрещён"},
                        Case{2817, "DeviceReestr.ini", "read", EIO, "ошибка ввода-вывода"},
                        Case{0x0701, "K47Reestr.ini", "open", EACCES, "доступ запрещён"},
                        Case{2817, "DeviceReestr.ini", nullptr, EISDIR, "это папка, а не файл"},
                        Case{2817, "DeviceReestr.ini", nullptr, platform::kEmptyFile, "файл пуст"},
                        Case{2817, "DeviceReestr.ini", nullptr, platform::kNoRecord,
                             "в файле нет ни одного ключа: он повреждён или это файл другого рода"},
                        Case{0x0701, "K47Reestr.ini", nullptr, platform::kNoRecord,
                             "в файле нет ни одного ключа: он повреждён или это файл другого рода"}}) {
    SCOPED_TRACE(std::string(c.file) + " " + (c.op ? c.op : "folder"));
    std::filesystem::remove_all(dir.File("baza/5678&1"));
    const std::string ini = polltest::WriteDevice(dir.File("baza"), "5678&1", c.type, "5678", "1");
    element = polltest::DueElement(ini, rig.Path());
    element->TimeReachError = 250000;
    const std::string path = dir.File("baza/5678&1/") + c.file;
    if (!c.op) {
      std::filesystem::remove(path);
      if (c.error == EISDIR)
        std::filesystem::create_directory(path);
      else
        testsupport::WriteFileBytes(path, c.error == platform::kNoRecord ? testsupport::BinaryGarbage() : "");
    }
    results.clear();
    memo.clear();
    {
      std::optional<faultshim::TArmed> armed;
      if (c.op) armed.emplace(c.op, 1, c.error, std::string("5678&1/") + c.file, true);
      task->UpdataDev(element.get());
      ASSERT_TRUE(Ended());
    }
    EXPECT_EQ(results, (std::vector<std::pair<bool, int>>{{false, 128}}));
    EXPECT_EQ(Lines(), (std::vector<std::string>{
                           "# Котельная  Номер телефона не набран, обмен не начат: Невозможно прочитать файл реестра (" +
                           std::string(c.why) + "): " + path}));
    EXPECT_EQ(rig.modem.Received(), "");
    EXPECT_FALSE(task->Port()->GetOpened());
    EXPECT_EQ(Calls("devfeed0B00"), "");
    EXPECT_EQ(Calls("arcpull_0701"), "");
  }
}

// What the element dialog refuses never reaches the modem; what it takes
// is dialled as typed.
TEST_F(ExchangeTest, TheElementDialogPassesOnlyADialStringToTheModem) {
  pollkeeper::TF_ES dlg;
  dlg.Element = element.get();
  dlg.FormShow();
  dlg.LabeledEdit1->setText("12;&W0 ATZ");
  dlg.BitBtn1Click();
  EXPECT_NE(dlg.result(), QDialog::Accepted);
  EXPECT_EQ(dlg.LError->text().toStdString(),
            "\"Номер телефона\": символ «;» U+003B недопустим в номере телефона; допустимы цифры, + * # , W P T ! @, "
            "пробелы, дефисы и скобки; текст не принят.");
  EXPECT_EQ(dlg.LabeledEdit1->selectedText(), ";");
  EXPECT_EQ(element->TelephonNumber, "55501234");
  dlg.LabeledEdit1->setText("8 W 812 555,,123#");
  dlg.BitBtn1Click();
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
  Script("devfeed0B00", "_UpDadaBaza=done 0 late");
  task->UpdataDev(element.get());
  ASSERT_TRUE(Ended());
  EXPECT_EQ(results, (std::vector<std::pair<bool, int>>{{true, 0}}));
  EXPECT_EQ(rig.modem.Received().rfind("ATD8 W 812 555,,123#\r", 0), 0u) << rig.modem.Received();
}

}  // namespace
