// Removal form: the record's own folder goes (plain files, module
// subfolders), anything protected keeps it, the serial number leaves every
// section of the groups file, and nothing outside the database is touched.
#include <QLabel>
#include <filesystem>

#include "netdesk/DeskFixture.h"
#include "netdesk/NetDeskSettings.h"
#include "netdesk/TF_RemoveDevice.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "registry/K47NetWork.h"
#include "registry/R80M_DataDevice.h"
#include "support/DialogRecorder.h"
#include "support/FaultShim.h"

namespace fs = std::filesystem;
using netdesk::TF_RemoveDevice;

namespace netdesk_test {
namespace {

// Drives the removal form by direct calls. GoogleTest builds a new fixture, and so a new form, for
// each test; within one test the form keeps its selected pointers from one FormShow to the next,
// so a later round has to set them again.
class DeviceRemovalTest : public DeskFixture {
 protected:
  void SetUp() override {
    DeskFixture::SetUp();
    // The label and dialog texts compared below are the ones given for language 0.
    netdesk::Settings().Language = 0;
    netdesk::Settings().PathBazaNet = Path("net");
    netdesk::Settings().PathBazaLoger = Path("log");
    platform::ForceDirectories(Path("net"));
    platform::ForceDirectories(Path("log"));
  }
  // Builds a record for a folder under net. The registry file has to be written first, because
  // construction already takes texts such as SerialText from it. The caller owns the result.
  std::unique_ptr<TR80M_DataDevice> Device(const std::string& folder) {
    return std::make_unique<TR80M_DataDevice>(Path("net"), folder, Path("lib"), nullptr, 0);
  }
  // Goes the way of a confirmed removal: inputs first, then FormShow, then the confirming button.
  // Both selections are assigned on each call, so leaving out the network clears one set earlier.
  // The form gets plain pointers, so the caller keeps the record alive through the call.
  void Remove(TR80M_DataDevice* device, TK47NetWork* network = nullptr) {
    form.BaseFolder = Path("net");
    form.SelectedDevice = device;
    form.SelectedNetwork = network;
    form.FormShow();
    form.BitBtn1Click();
  }
  static void Touch(const std::string& path) { testsupport::WriteFileBytes(path, "x"); }
  TF_RemoveDevice form;
};

// Serial 55 stands in five sections and 66 in three of them. The repeated WriteIni calls build up
// one file, section by section; the checks on 66 show that the removal takes out single entries
// and not whole sections.
TEST_F(DeviceRemovalTest, DeletesFolderWithModulesAndEveryGroupEntry) {
  const std::string folder = Path("net/55&7");
  WriteIni(folder + "/DeviceReestr.ini", "DeviceInfo", {{"SerialDevice", "55"}, {"IDDevice", "7"}});
  WriteIni(folder + "/#1/ModuleReestr.ini", "DeviceInfo", {{"ModuleNumber", "1"}});
  Touch(folder + "/#1/Hour.dat");
  Touch(folder + "/Notes.txt");
  WriteIni(Path("net/ZazudID.ini"), "All", {{"55", "a"}, {"66", "b"}});
  WriteIni(Path("net/ZazudID.ini"), "Net", {{"55", "a"}, {"66", "b"}});
  WriteIni(Path("net/ZazudID.ini"), "Loger K47A", {{"55", "a"}});
  WriteIni(Path("net/ZazudID.ini"), "Boiler", {{"55", "a"}, {"66", "b"}});
  WriteIni(Path("net/ZazudID.ini"), "North", {{"55", "a"}});
  auto device = Device(folder);
  Remove(device.get());

  EXPECT_FALSE(fs::exists(folder));
  platform::TIniFile groups(Path("net/ZazudID.ini"));
  for (const char* section : {"All", "Net", "Loger K47A", "Boiler", "North"})
    EXPECT_FALSE(groups.ValueExists(section, "55")) << section;
  EXPECT_TRUE(groups.ValueExists("Boiler", "66"));
  EXPECT_TRUE(groups.ValueExists("All", "66"));
  // The form is not run with exec(), so result() holds what the button handler itself left there.
  EXPECT_EQ(form.result(), QDialog::Accepted);
}

// A groups file that cannot be read keeps the removed device's entries: the
// removal says so, naming the file and why, and writes nothing over it.
TEST_F(DeviceRemovalTest, AGroupsFileThatCannotBeReadIsSaidAndKept) {
  const std::string folder = Path("net/55&7");
  WriteIni(folder + "/DeviceReestr.ini", "DeviceInfo", {{"SerialDevice", "55"}, {"IDDevice", "7"}});
  WriteIni(Path("net/ZazudID.ini"), "Boiler", {{"55", "a"}});
  // Taken as raw bytes, so that even a rewrite with the same entries in another layout would show.
  const std::string before = testsupport::ReadFileBytes(Path("net/ZazudID.ini"));
  auto device = Device(folder);
  netdesk::Settings().Language = 0;
  // The recorder is one shared instance; without clearing it, boxes from earlier steps would spoil
  // the count of one below.
  testsupport::DialogRecorder::Instance().Clear();
  {
    // The inner scope keeps the fault to the removal itself, so the groups file can be opened
    // again for the byte comparison below.
    faultshim::TArmed armed("open", 1, EACCES, "ZazudID.ini", true);
    Remove(device.get());
  }
  EXPECT_FALSE(fs::exists(folder));
  const auto boxes = testsupport::DialogRecorder::Instance().Texts();
  ASSERT_EQ(boxes.size(), 1u);
  // rfind with position 0 matches at the start alone, so this pins the beginning of the message
  // and leaves its remaining text free.
  EXPECT_EQ(boxes[0].rfind("The file \"" + Path("net/ZazudID.ini") + "\" could not be read: permission denied.", 0), 0u)
      << boxes[0];
  EXPECT_EQ(testsupport::ReadFileBytes(Path("net/ZazudID.ini")), before);
  EXPECT_EQ(form.result(), QDialog::Accepted);
}

// One protected entry keeps itself and the folders above it, while its unprotected neighbours
// still go. In the last case #1/deeper/x.dat stays and so holds #1 and the device folder, yet
// #1/Hour.dat and Plain.dat are deleted.
TEST_F(DeviceRemovalTest, ProtectedEntriesKeepTheirFolders) {
  struct Case {
    const char* name;
    // Runs after the common files are laid out and before the record is built, so it only adds the
    // protected entry.
    std::function<void(const std::string& folder)> make;
    std::vector<std::string> stays;  // relative to the device folder
    std::vector<std::string> goes;
  };
  const Case cases[] = {
      {"read-only file",
       [](const std::string& f) {
         Touch(f + "/Locked.dat");
         // On POSIX the right to delete a file comes from its folder, not from its own mode, so a
         // plain unlink would succeed here; the file stays only if the removal looks at the mode.
         fs::permissions(f + "/Locked.dat", fs::perms::owner_read | fs::perms::group_read);
       },
       {"", "Locked.dat"},
       {"#1"}},
      {"hidden file", [](const std::string& f) { Touch(f + "/.hidden"); }, {"", ".hidden"}, {"#1"}},
      {"sub-subfolder",
       [](const std::string& f) {
         platform::ForceDirectories(f + "/#1/deeper");
         Touch(f + "/#1/deeper/x.dat");
       },
       {"", "#1", "#1/deeper/x.dat"},
       {"#1/Hour.dat", "Plain.dat"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string folder = Path("net/55&7");
    WriteIni(folder + "/DeviceReestr.ini", "DeviceInfo", {{"SerialDevice", "55"}, {"IDDevice", "7"}});
    platform::ForceDirectories(folder + "/#1");
    Touch(folder + "/#1/Hour.dat");
    Touch(folder + "/Plain.dat");
    c.make(folder);
    WriteIni(Path("net/ZazudID.ini"), "All", {{"55", "a"}});
    auto device = Device(folder);
    Remove(device.get());
    // An empty relative path gives the device folder itself, so "" in the list means that the
    // folder must remain.
    for (const std::string& rel : c.stays) EXPECT_TRUE(fs::exists(folder + "/" + rel)) << rel;
    for (const std::string& rel : c.goes) EXPECT_FALSE(fs::exists(folder + "/" + rel)) << rel;
    EXPECT_FALSE(fs::exists(folder + "/DeviceReestr.ini"));
    // The group entries go all the same.
    EXPECT_FALSE(platform::TIniFile(Path("net/ZazudID.ini")).ValueExists("All", "55"));
    // The next case uses the same path, so what was kept has to be made deletable and cleared away
    // first.
    fs::permissions(folder, fs::perms::all, fs::perm_options::add);
    std::error_code ec;
    // The iterator enters a subfolder when it is advanced, after the loop body has widened that
    // subfolder's permissions.
    for (auto& e : fs::recursive_directory_iterator(folder, ec))
      fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(folder);
  }
}

// The record's folder is taken as it is, never rebuilt from registry texts,
// and only a real folder directly inside a database folder is emptied.
TEST_F(DeviceRemovalTest, NothingOutsideTheDatabaseIsTouched) {
  platform::ForceDirectories(Path("outside/sub"));
  platform::ForceDirectories(Path("net/55&7"));
  Touch(Path("outside/keep.dat"));
  Touch(Path("outside/sub/keep.dat"));
  Touch(Path("net/55&7/keep.dat"));
  // Hostile serial and identifier texts in the registry file.
  const std::string folder = Path("net/55&7");
  WriteIni(folder + "/DeviceReestr.ini", "DeviceInfo", {{"SerialDevice", "../../outside"}, {"IDDevice", "7"}});

  struct Case {
    const char* name;
    std::string folder;
  };
  // The link lies directly in net and is named like a record, so a check of the parent's path text
  // alone would accept it although its target is outside.
  fs::create_directory_symlink(Path("outside"), Path("net/link&1"));
  const Case cases[] = {
      {"parent of database", Path("net/..")},
      {"climbs out", Path("net/../outside")},
      {"nested deeper", Path("net/55&7/#1")},
      {"symlink inside database", Path("net/link&1")},
      {"database itself", Path("net")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(form.DeleteDeviceFolder(c.folder));
    EXPECT_TRUE(fs::exists(Path("outside/keep.dat")));
  }
  auto device = Device(folder);
  // Shows that the text reached the record unchanged; otherwise the removal below would prove
  // nothing about it.
  EXPECT_EQ(device->SerialText, "../../outside");
  Remove(device.get());  // deletes the record's own folder
  EXPECT_FALSE(fs::exists(folder));
  EXPECT_TRUE(fs::exists(Path("outside/keep.dat")));
  EXPECT_TRUE(fs::exists(Path("outside/sub/keep.dat")));
  EXPECT_TRUE(fs::exists(Path("net")));
}

// Remove still sets BaseFolder to net, so a folder under log can't be accepted on that account;
// SetUp names this parent in PathBazaLoger.
TEST_F(DeviceRemovalTest, LoggerDatabaseFolderIsTheOtherAllowedParent) {
  const std::string folder = Path("log/11&1");
  WriteIni(folder + "/DeviceReestr.ini", "DeviceInfo", {{"SerialDevice", "11"}, {"IDDevice", "1"}});
  auto device = std::make_unique<TR80M_DataDevice>(Path("log"), folder, Path("lib"), nullptr, 0);
  Remove(device.get());
  EXPECT_FALSE(fs::exists(folder));
  // A missing groups file is not created.
  EXPECT_FALSE(fs::exists(Path("net/ZazudID.ini")));
}

// A network record keeps its data in K47Reestr.ini. The steps of Remove are written out here
// because the label has to be read between FormShow and the click.
TEST_F(DeviceRemovalTest, NetworkRecordRemovalAndLabel) {
  const std::string folder = Path("net/77&3");
  WriteIni(folder + "/K47Reestr.ini", "DeviceInfo",
           {{"SerialDevice", "77"}, {"IDDevice", "3"}, {"ViewDataRead", "1"}, {"ViewUserComment", "0"},
            {"ViewNameK47", "1"}, {"UserDateRead", "01/02/26 10:00"}, {"NameFirm", "Gas Co"},
            {"UserComment", "hidden comment"}});
  WriteIni(Path("net/ZazudID.ini"), "All", {{"77", "a"}});
  TK47NetWork network(folder, nullptr, nullptr, Path("lib"));
  form.BaseFolder = Path("net");
  form.SelectedNetwork = &network;
  form.FormShow();
  // The date comes from UserDateRead and the tail from NameFirm; with ViewUserComment at 0 the
  // comment text stays out.
  EXPECT_EQ(form.Lb_Serial->text().toStdString(), "K47 №77 [01/02/26 10:00]  Gas Co");
  form.BitBtn1Click();
  EXPECT_FALSE(fs::exists(folder));
  EXPECT_FALSE(platform::TIniFile(Path("net/ZazudID.ini")).ValueExists("All", "77"));
}

TEST_F(DeviceRemovalTest, LabelNamesR80MetersAndOtherDevices) {
  struct Case {
    const char* type;
    const char* expected;
  };
  // In hexadecimal the types are 0x1000, 0x1400 and 0x0B01; the first two give "Device R80", the
  // third "K47". No UserDateRead is written, hence the dashes, and the space after the note is
  // part of the expected text.
  const Case cases[] = {{"4096", "Device R80 №55 [--/--/-- --:--] note "},
                        {"5120", "Device R80 №55 [--/--/-- --:--] note "},
                        {"2817", "K47 №55 [--/--/-- --:--] note "}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    WriteIni(Path("net/55&7/DeviceReestr.ini"), "DeviceInfo",
             {{"SerialDevice", "55"}, {"TypeDevice", c.type}, {"ViewUserComment", "1"},
              {"UserNameComment", "note"}, {"ViewNameK47", "0"}});
    auto device = Device(Path("net/55&7"));
    // The record of the previous round is destroyed at the end of its pass, so the form must be
    // given the new one before FormShow.
    form.SelectedDevice = device.get();
    form.SelectedNetwork = nullptr;
    form.FormShow();
    EXPECT_EQ(form.Lb_Serial->text().toStdString(), c.expected);
  }
}

// Remove can't be used here, since it ends with the confirming button; the same inputs are set by
// hand and the other button is pressed.
TEST_F(DeviceRemovalTest, CancelDeletesNothing) {
  const std::string folder = Path("net/55&7");
  WriteIni(folder + "/DeviceReestr.ini", "DeviceInfo", {{"SerialDevice", "55"}});
  WriteIni(Path("net/ZazudID.ini"), "All", {{"55", "a"}});
  auto device = Device(folder);
  form.SelectedDevice = device.get();
  form.BaseFolder = Path("net");
  form.FormShow();
  form.BitBtn2Click();
  EXPECT_TRUE(fs::exists(folder + "/DeviceReestr.ini"));
  EXPECT_TRUE(platform::TIniFile(Path("net/ZazudID.ini")).ValueExists("All", "55"));
  EXPECT_EQ(form.result(), QDialog::Rejected);
}

}  // namespace
}  // namespace netdesk_test
