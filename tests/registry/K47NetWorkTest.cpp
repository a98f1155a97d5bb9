/*
 * Checks how a TK47NetWork takes its settings from the network ini file of a folder, derives the
 * name of an archive library from the device type, and loads and calls that library. The settings
 * are taken at construction, so a test writes its keys first and builds the object after. Failures
 * are judged by the boxes a dialog recorder collected and by result sinks that must stay empty.
 * The full read runs the real library against a simulated corrector on a pty, where the answer
 * arrives through the event loop after the call has returned.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <cstdlib>
#include <memory>
#include <string>

#include "arcpull/ViewerForms0701.h"
#include "link/protocol/NewDevCom.h"
#include "platform/IniFile.h"
#include "platform/MessageService.h"
#include "platform/Paths.h"
#include "registry/K47NetWork.h"
#include "registry/Langvige.h"
#include "registry/RegistryFiles.h"
#include "registry/StubFixture.h"
#include "sim/K470701Model.h"
#include "sim/PtyDevice.h"
#include "support/DialogRecorder.h"
#include "support/EventLoop.h"
#include "support/Scopes.h"

namespace {

// The objects under test are locals of the test bodies and keep pointers to catalogue_ and
// status_, so these live in the fixture, which outlasts them.
class K47NetWorkTest : public StubTest {
 protected:
  // The same name gives the same folder within a test, so keys written by several calls end up in
  // one ini file.
  std::string Folder(const std::string& name = "5&6") {
    std::string path = platform::JoinPath(db_.Path(), name);
    platform::ForceDirectories(path);
    return path;
  }
  // The ini object is a temporary that ends with the statement, so none is left open when a
  // TK47NetWork reads the file.
  static void Write(const std::string& folder, const std::string& section, const std::string& key,
                    const std::string& value) {
    platform::TIniFile(platform::JoinPath(folder, registry::kNetworkFile))
        .WriteString(section, key, value);
  }
  // Only the type is stored; a test that needs more adds keys to the returned folder before it
  // builds the object.
  std::string Corrector(const std::string& type) {
    const std::string folder = Folder();
    Write(folder, "DeviceInfo", "TypeDevice", type);
    return folder;
  }

  // The build's library folder, with the real archive libraries.
  static std::string RealLibFolder() {
    // The environment wins over the path compiled in, and an empty variable counts as unset.
    const char* dir = std::getenv("SUITE_LIB_DIR");
    return dir && *dir ? dir : REGISTRY_TEST_LIB_DIR;
  }

  // Also serves as a library folder in which no library can be found.
  testsupport::TempDir db_;
  TLangvige catalogue_;
  QLabel status_;
};

TEST_F(K47NetWorkTest, MissingFileGivesTheCatalogueTextAndTheDefaults) {
  // The language is chosen before the object is built, because the missing fields are filled at
  // construction with the text current then.
  catalogue_.SetLanguage(1);
  TK47NetWork n(Folder(), &catalogue_, &status_, "/lib");
  for (const std::string* field :
       {&n.ModemString, &n.Modem, &n.PortName, &n.Auto, &n.Interval, &n.TypeDevice,
        &n.VersionDevice, &n.IDDevice, &n.SerialDevice, &n.ConditionDevice,
        &n.SerialSensorPressure, &n.DN, &n.NameFirm, &n.NameFlowMeter, &n.Ro5, &n.Xa1, &n.Xy3,
        &n.LastEditAdmin1, &n.LastEditOperator5})
    EXPECT_EQ(*field, "Неизвестно");
  EXPECT_EQ(n.UserComment, "");
  EXPECT_EQ(n.UserDateRead, "--/--/-- --:--");
  EXPECT_EQ(n.ReadDataTimeOut, 3500);
  EXPECT_FALSE(n.AutoRead);
  EXPECT_EQ(n.IntervalAutoread + n.AutoReadTime + n.NextAutoReadTime + n.ViewUserComment, 0);
  // Eight switches expected at 1 each, hence the sum of 8.
  EXPECT_EQ(n.ReadInfo + n.ReadLogHoure + n.ReadLogDay + n.ReadLogError + n.ReadLogEdit +
                n.ReadLogUser + n.ViewDataRead + n.ViewNameK47,
            8);
  // Construction loads no library; that waits for the first ReadArhive or ViewArhive. The link is
  // likewise null until the caller sets it.
  EXPECT_EQ(n.ArhiveLibrary, nullptr);
  EXPECT_EQ(n.DevCom, nullptr);
  EXPECT_EQ(n.Langvige, &catalogue_);
  EXPECT_EQ(n.StatusLabel, &status_);
}

TEST_F(K47NetWorkTest, StoredKeysReachTheirFields) {
  const std::string folder = Folder();
  const char* keys[][3] = {
      {"DeviceConnect", "Modem", "0"},          {"DeviceConnect", "ModemString", "ATDT123"},
      {"DeviceConnect", "PortName", "ttyS1"},   {"DeviceConnect", "ReadDataTimeOut", "1500"},
      {"DeviceInfo", "TypeDevice", "1793"},     {"DeviceInfo", "SerialDevice", "01234"},
      {"DeviceInfo", "LastEditOperator2", "a"}, {"DeviceInfo", "LastEditOperator3", "b"},
      {"DeviceInfo", "Ro4", "0,68"},            {"DeviceInfo", "NameBoss", "Іван"},
      {"DeviceInfo", "AutoRead", "1"},          {"DeviceInfo", "NextAutoReadTime", "86400"},
      {"DeviceInfo", "ReadLogUser", "0"},       {"DeviceInfo", "UserComment", "вузол"},
      {"DeviceInfo", "UserDateRead", "01.02.26 10:00:00"},
  };
  for (const auto& k : keys) Write(folder, k[0], k[1], k[2]);
  TK47NetWork n(folder + "/", &catalogue_, &status_, "/lib");  // trailing separator allowed
  EXPECT_EQ(n.Modem, "0");
  EXPECT_EQ(n.ModemString, "ATDT123");
  EXPECT_EQ(n.PortName, "ttyS1");
  EXPECT_EQ(n.ReadDataTimeOut, 1500);
  EXPECT_EQ(n.TypeDevice, "1793");
  // Kept as text, so the leading zero survives.
  EXPECT_EQ(n.SerialDevice, "01234");
  // The one operator key left out of the table: a missing key in an existing file also gets the
  // catalogue's text, here in English, the language of a new catalogue.
  EXPECT_EQ(n.LastEditOperator1, "Unknow");
  EXPECT_EQ(n.LastEditOperator2, "a");
  EXPECT_EQ(n.LastEditOperator3, "b");
  EXPECT_EQ(n.Ro4, "0,68");
  EXPECT_EQ(n.NameBoss, "Іван");
  EXPECT_TRUE(n.AutoRead);
  EXPECT_EQ(n.NextAutoReadTime, 86400);
  EXPECT_EQ(n.ReadLogUser, 0);
  EXPECT_EQ(n.UserComment, "вузол");
  EXPECT_EQ(n.UserDateRead, "01.02.26 10:00:00");
}

// The decimal type becomes upper-case hexadecimal padded to four digits: 1793 is 0x701 and gives
// 0701, 2817 gives 0B01. Four is a minimum and not a cut, as 70000 gives 11170. A type that is no
// number gives an empty name.
TEST_F(K47NetWorkTest, LibraryFileFollowsTheType) {
  struct Case { const char* type; const char* file; } cases[] = {
      {"1793", "/lib/arcpull_0701.so"}, {"2817", "/lib/arcpull_0B01.so"},
      {"2049", "/lib/arcpull_0801.so"}, {"70000", "/lib/arcpull_11170.so"}, {"Unknow", ""}};
  for (const Case& k : cases) {
    // A new folder for each case, so no type is left over from the one before.
    testsupport::TempDir dir;
    Write(dir.Path(), "DeviceInfo", "TypeDevice", k.type);
    EXPECT_EQ(TK47NetWork(dir.Path(), &catalogue_, &status_, "/lib").LibraryFile(), k.file);
  }
}

TEST_F(K47NetWorkTest, MissingLibraryShowsText30WithCaption2InEachLanguage) {
  const std::string folder = Corrector("1793");
  struct Case { int language; const char* text; const char* caption; } cases[] = {
      {0, "NotFoundLib", "Error !"},
      {1, "Не найдена библиотека", "Ошибка !"},
      {2, "Не знайдена бібліотека ", "Помилка !"}};
  for (const Case& k : cases) {
    auto& dialogs = testsupport::DialogRecorder::Instance();
    // The recorder is shared by the whole program; without clearing, the count of two below would
    // grow with each language.
    dialogs.Clear();
    catalogue_.SetLanguage(static_cast<std::uint8_t>(k.language));
    TK47NetWork n(folder, &catalogue_, &status_, db_.Path());  // no library there
    ResultSink done, error;
    EXPECT_FALSE(n.ReadArhive(done.Pair(), error.Pair()));
    EXPECT_FALSE(n.ViewArhive());
    // One box from the read and one from the view.
    ASSERT_EQ(dialogs.Requests().size(), 2u);
    for (const auto& box : dialogs.Requests()) {
      EXPECT_EQ(box.text, k.text);
      EXPECT_EQ(box.caption, k.caption);
      EXPECT_EQ(box.buttons, platform::mbOK);
    }
    EXPECT_EQ(n.ArhiveLibrary, nullptr);
    // Posted calls are run first, so that an answer queued by the failed read would show in the
    // sinks.
    RunPosted();
    EXPECT_TRUE(done.codes.empty());
    EXPECT_TRUE(error.codes.empty());
  }
}

TEST_F(K47NetWorkTest, TypeThatIsNotANumberIsReportedNotThrown) {
  catalogue_.SetLanguage(1);
  // The stub folder does hold libraries, so the empty call list at the end shows that the type
  // stopped the call and not a missing file.
  TK47NetWork n(Folder(), &catalogue_, &status_, StubFolder());  // TypeDevice reads "Неизвестно"
  ResultSink done, error;
  // Starts as true, so the false below can only come from the call's own result.
  bool started = true;
  EXPECT_NO_THROW(started = n.ReadArhive(done.Pair(), error.Pair()));
  EXPECT_FALSE(started);
  EXPECT_NO_THROW(started = n.ViewArhive());
  EXPECT_FALSE(started);
  EXPECT_EQ(n.ArhiveLibrary, nullptr);
  const auto& boxes = testsupport::DialogRecorder::Instance().Requests();
  ASSERT_EQ(boxes.size(), 2u);
  // The box names the offending value, unlike the fixed text shown for a missing library.
  EXPECT_NE(boxes[0].text.find("Неизвестно"), std::string::npos) << boxes[0].text;
  EXPECT_EQ(boxes[0].caption, "Ошибка !");
  EXPECT_TRUE(stubs::Calls("arcpull_0701").empty());
}

// The bridge runs the real library on its link: a read of a simulated 07.01
// corrector reports 0 after the call has returned, with the library's status
// text, tables and frames; the library is loaded once and kept; a corrector
// answering with another serial number gives the error answer.
TEST_F(K47NetWorkTest, ReadArhiveRunsTheLibraryOnItsLinkAndLoadsOnce) {
  testsupport::ScaledTime scale(0.05);
  const std::string folder = Corrector("1793");
  // The number the model answers with until it is changed to 999 below; the first read succeeds
  // only because the two agree.
  Write(folder, "DeviceInfo", "SerialDevice", "1234");
  Write(folder, "DeviceConnect", "Modem", "0");
  // The corrector's address, which comes back as the first and fifth byte of the identification
  // request.
  auto model = std::make_shared<sim::K470701CorrectorModel>(201);
  sim::PtyDevice pty(model);
  pty.Slave().SetEcho(true);
  TNewDevCom link;
  link.SetCommNet(pty.Path());
  link.SetOpen(true);
  ASSERT_TRUE(link.GetOpen());
  catalogue_.LoadMessages();
  catalogue_.SetLanguage(0);
  SetStatusTag(&status_, 2000);
  TK47NetWork n(folder + "/", &catalogue_, &status_, RealLibFolder());
  n.DevCom = &link;
  // Set by the caller and expected back at 0 once the read has ended.
  link.Busy = 1;
  ResultSink done, error;
  ASSERT_TRUE(n.ReadArhive(done.Pair(), error.Pair()));
  EXPECT_TRUE(done.codes.empty());  // the read reports after the call has returned
  // Waits for either sink, so a read that fails ends the wait at once instead of using up the 20
  // seconds.
  ASSERT_TRUE(testsupport::WaitUntil([&] { return !done.codes.empty() || !error.codes.empty(); }, 20000));
  EXPECT_EQ(done.codes, std::vector<int>{0});
  EXPECT_TRUE(error.codes.empty());
  EXPECT_EQ(status_.text().toStdString(), "OK");
  EXPECT_EQ(link.Busy, 0);
  EXPECT_TRUE(platform::FileExists(platform::JoinPath(folder, "Houre.VQD")));
  const auto requests = pty.Slave().Frames(sim::LogEntry::kFromMaster);
  ASSERT_FALSE(requests.empty());
  EXPECT_EQ(requests[0], (sim::Bytes{201, 0x01, 0x0F, 0xF0, 201, 0x01}));  // identification

  const platform::TLibHandle first = n.ArhiveLibrary;
  ASSERT_NE(first, nullptr);
  n.LibFolder = db_.Path();  // a reload from here would fail: the handle must be kept
  model->Change([&] { model->SerialDevice = 999; });
  // The 0 of the first read must go, or the next wait would end before the second read has
  // answered.
  done.codes.clear();
  // True only says that the read was started; the wrong serial number is found later and reported
  // through the error sink.
  ASSERT_TRUE(n.ReadArhive(done.Pair(), error.Pair()));
  ASSERT_TRUE(testsupport::WaitUntil([&] { return !done.codes.empty() || !error.codes.empty(); }, 20000));
  EXPECT_EQ(n.ArhiveLibrary, first);
  EXPECT_TRUE(done.codes.empty());
  EXPECT_EQ(error.codes, std::vector<int>{1});
  // The number from the ini file comes first, then the one the device answered.
  EXPECT_EQ(status_.text().toStdString(), "ID_Error №1234 №999");
  // No box of the binding; the library's own box that does not wait names
  // the corrector and repeats why.
  ASSERT_TRUE(testsupport::WaitUntil([] { return !testsupport::DialogRecorder::Instance().Requests().empty(); }));
  EXPECT_EQ(testsupport::DialogRecorder::Instance().Texts(),
            std::vector<std::string>{"The update failed: № 1234\nID_Error №1234 №999"});
  link.SetOpen(false);
}

TEST_F(K47NetWorkTest, ViewArhiveShowsTheLibrarysViewerOnTheFolder) {
  const std::string folder = Corrector("1793");
  TK47NetWork n(folder, &catalogue_, &status_, RealLibFolder());
  ASSERT_TRUE(n.ViewArhive());
  // The library exports a variable that holds the viewer, so the symbol's address is a pointer to
  // a pointer and both levels are checked before use.
  auto** viewer = static_cast<TFViewBaza**>(platform::GetProcAddress(n.ArhiveLibrary, entry::FViewBaza));
  ASSERT_TRUE(viewer && *viewer);
  EXPECT_TRUE((*viewer)->isVisible());
  EXPECT_EQ((*viewer)->BasePath, folder);
  EXPECT_EQ((*viewer)->Langvige, &catalogue_);
  EXPECT_EQ((*viewer)->StatusLabel, &status_);
  (*viewer)->close();
}

TEST_F(K47NetWorkTest, MissingEntryPointCallsNothingAndShowsNothing) {
  // The real arcpull_0801 has _ReadArhive of its own kind but no _ViewArhive.
  TK47NetWork n(Corrector("2049"), &catalogue_, &status_, RealLibFolder());
  EXPECT_FALSE(n.ViewArhive());
  // The library was found and stays loaded; only the entry is absent, which is reported by the
  // false result alone.
  EXPECT_NE(n.ArhiveLibrary, nullptr);
  EXPECT_TRUE(testsupport::DialogRecorder::Instance().Requests().empty());
}

TEST(StatusTag, CarriesTheTimeOut) {
  QLabel label;
  EXPECT_EQ(StatusTag(&label), 0);
  SetStatusTag(&label, 3500);
  EXPECT_EQ(StatusTag(&label), 3500);
  // No label reads the same as a label that was never tagged.
  EXPECT_EQ(StatusTag(nullptr), 0);
}

}  // namespace
