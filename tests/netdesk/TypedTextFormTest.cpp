// A text typed into a desk dialog is taken only when the file it goes into
// can hold it: a cp1251 file refuses a character that page has not (naming
// the field, the file and the character, in the window's language, the file
// untouched), takes every Ukrainian and Russian letter; a file an editor
// saved as UTF-8 or UTF-16 takes every character and keeps its form.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <filesystem>
#include <functional>
#include <memory>

#include "netdesk/DeskFixture.h"
#include "netdesk/NetDeskSettings.h"
#include "netdesk/TFGrups.h"
#include "netdesk/TFSetupDevice.h"
#include "platform/IniFile.h"
#include "platform/QtTranslations.h"
#include "platform/TextForm.h"
#include "registry/K47NetWork.h"
#include "registry/R80M_DataDevice.h"
#include "support/DialogRecorder.h"
#include "support/TempDir.h"

namespace netdesk_test {
namespace {

using F = platform::TTextForm;

// One dialog and the file its text goes into (the test writes it first, in
// a form, holding `fileText`): `take` shows the dialog, types the text and
// confirms; `stored` says whether the file holds the text now; `field` is
// the name the refusal gives the field.
struct TDialogCase {
  const char* what;
  const char* file;  // under the test folder
  std::string fileText;
  std::function<void(const std::string& typed)> take;
  std::function<bool(const std::string& typed)> stored;
  std::function<std::string()> field;
};

class TypedTextFormTest : public DeskFixture {
 protected:
  void SetUp() override {
    DeskFixture::SetUp();
    netdesk::Settings().Language = 0;
    platform::UseQtLanguage(0);
  }
  void TearDown() override {
    dialogs_.clear();
    DeskFixture::TearDown();
  }
  void Write(const std::string& name, const std::string& text, const F& form) {
    std::filesystem::create_directories(std::filesystem::path(Path(name)).parent_path());
    testsupport::WriteFileBytes(Path(name), platform::EncodeText(text, form));
  }

  // The dialogs of one case: made in `open`, dropped at the case's end.
  std::vector<std::shared_ptr<void>> dialogs_;

  std::vector<TDialogCase> Cases() {
    auto device = std::make_shared<std::unique_ptr<TR80M_DataDevice>>();
    auto network = std::make_shared<std::unique_ptr<TK47NetWork>>();
    auto settings = std::make_shared<netdesk::TFSetupDevice>();
    auto groups = std::make_shared<netdesk::TFGrups>();
    dialogs_ = {device, network, settings, groups};
    const std::string folder = Path("net/55&7");
    auto value = [this](const char* file, const char* key) {
      return platform::TIniFile(Path(file)).ReadString("DeviceInfo", key, "");
    };
    auto comment = [settings](const std::string& typed) {
      settings->UserNameComment->setText(QString::fromStdString(typed));
      settings->Button1Click();
    };
    auto commentField = [settings] { return settings->LUserNameComment->text().toStdString(); };
    return {
        {"device settings: a device's comment", "net/55&7/DeviceReestr.ini",
         "[DeviceInfo]\nSerialDevice=55\nUserNameComment=old\n",
         [=, this](const std::string& typed) {
           *device = std::make_unique<TR80M_DataDevice>(Path("net"), folder, Path("lib"), nullptr, 0);
           settings->SelectedDevice = device->get();
           settings->FormShow();
           comment(typed);
         },
         [=](const std::string& typed) { return value("net/55&7/DeviceReestr.ini", "UserNameComment") == typed; },
         commentField},
        {"device settings: a network's comment", "net/55&7/K47Reestr.ini",
         "[DeviceInfo]\nSerialDevice=55\nUserComment=old\n",
         [=, this](const std::string& typed) {
           *network = std::make_unique<TK47NetWork>(folder, nullptr, nullptr, Path("lib"));
           settings->SelectedNetwork = network->get();
           settings->FormShow();
           comment(typed);
         },
         [=](const std::string& typed) { return value("net/55&7/K47Reestr.ini", "UserComment") == typed; },
         commentField},
        {"device settings: a module's comment", "net/55&7/#1/ModuleReestr.ini",
         "[DeviceInfo]\nUserNameComment=module text\n",
         [=, this](const std::string& typed) {
           // The module alone: its own file's form decides (the device's
           // file stays cp1251).
           WriteIni(Path("net/55&7/DeviceReestr.ini"), "DeviceInfo", {{"SerialDevice", "55"}});
           *device = std::make_unique<TR80M_DataDevice>(Path("net"), folder, Path("lib"), nullptr, 0);
           settings->SelectedModule = (*device)->Modules[0];
           settings->FormShow();
           comment(typed);
         },
         [=](const std::string& typed) { return value("net/55&7/#1/ModuleReestr.ini", "UserNameComment") == typed; },
         commentField},
        {"groups: a group's name", "net/ZazudID.ini", "; the operator's groups\n",
         [=, this](const std::string& typed) {
           WriteIni(Path("net/a&1/DeviceReestr.ini"), "DeviceInfo", {{"SerialDevice", "11"}});
           groups->NetFolder = groups->LogerFolder = Path("net");
           groups->FormShow();
           groups->CBGrups1->setEditText(QString::fromStdString(typed));
           for (int i = 0; i < groups->GLBGrups1->count(); ++i)
             if (groups->GLBGrups1->item(i)->text() == "11") groups->GLBGrups1->item(i)->setCheckState(Qt::Checked);
           testsupport::DialogRecorder::Instance().Clear();  // what the show may have said
           groups->BitBtn2Click();
         },
         [=, this](const std::string& typed) {
           return platform::TIniFile(Path("net/ZazudID.ini")).ReadSection(typed) == std::vector<std::string>{"11"};
         },
         [] { return std::string("Grups"); }},
    };
  }
};

// A cp1251 file: a character the page has not is refused where it is
// typed, the box naming the field, the file and the character; the file is
// not written. The page's own letters (і ї є ґ, №) are taken.
TEST_F(TypedTextFormTest, ACp1251FileRefusesACharacterItCannotHoldAndTakesItsOwn) {
  for (size_t i = 0; i < Cases().size(); ++i) {
    for (const char* typed : {"Зона Ω", "Зона ґ ї є і №3"}) {
      const bool held = std::string(typed) != "Зона Ω";
      const TDialogCase c = Cases()[i];
      SCOPED_TRACE(std::string(c.what) + ": " + typed);
      testsupport::DialogRecorder::Instance().Clear();
      Write(c.file, c.fileText, {});
      const std::string before = testsupport::ReadFileBytes(Path(c.file));
      c.take(typed);
      const std::vector<std::string> boxes = testsupport::DialogRecorder::Instance().Texts();
      if (held) {
        EXPECT_TRUE(boxes.empty()) << boxes.front();
        EXPECT_TRUE(c.stored(typed));
        continue;
      }
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_NE(boxes[0].find("\"" + c.field() + "\""), std::string::npos) << boxes[0];
      EXPECT_NE(boxes[0].find("\"" + Path(c.file) + "\""), std::string::npos) << boxes[0];
      EXPECT_NE(boxes[0].find("«Ω» U+03A9"), std::string::npos) << boxes[0];
      EXPECT_FALSE(c.stored(typed));
      if (std::string(c.file) != "net/ZazudID.ini") { EXPECT_EQ(testsupport::ReadFileBytes(Path(c.file)), before); }
    }
  }
}

// A file an editor saved as UTF-8 or UTF-16 holds every character: the text
// is taken as typed, and the file keeps its form.
TEST_F(TypedTextFormTest, AUnicodeFileTakesEveryCharacterAndKeepsItsForm) {
  for (const F& form : {F{F::kUtf8Bom, F::kCrLf}, F{F::kUtf16Le, F::kLf}}) {
    for (size_t i = 0; i < Cases().size(); ++i) {
      const TDialogCase c = Cases()[i];
      SCOPED_TRACE(std::string(c.what) + ": " + std::to_string(form.encoding));
      testsupport::DialogRecorder::Instance().Clear();
      Write(c.file, c.fileText, form);
      const std::string typed = "Зона Ω ✓";
      c.take(typed);
      EXPECT_TRUE(testsupport::DialogRecorder::Instance().Texts().empty());
      EXPECT_TRUE(c.stored(typed));
      EXPECT_EQ(platform::FormOfFile(Path(c.file)), form);
    }
  }
}

// The refusal speaks the window's language.
TEST_F(TypedTextFormTest, TheRefusalIsSaidInTheWindowsLanguage) {
  const struct {
    int language;
    const char* words;
  } languages[] = {{0, "cannot keep these characters"}, {1, "не может сохранить эти символы"},
                   {2, "не може зберегти ці символи"}};
  for (const auto& l : languages) {
    SCOPED_TRACE(l.language);
    netdesk::Settings().Language = l.language;
    platform::UseQtLanguage(l.language);
    testsupport::DialogRecorder::Instance().Clear();
    const TDialogCase c = Cases()[0];
    Write(c.file, c.fileText, {});
    c.take("Зона Ω");
    const std::vector<std::string> boxes = testsupport::DialogRecorder::Instance().Texts();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find(l.words), std::string::npos) << boxes[0];
  }
}

}  // namespace
}  // namespace netdesk_test
