// What the operator types for the configurator's own files (a telephone
// list entry, the current-values file's name kept in the settings) is taken
// only when its file can hold it: a cp1251 file refuses a character that
// page has not where it is typed, naming the field, the file and the
// character; one an editor saved as UTF-8 takes it and keeps it at the close.
#include <QLabel>
#include <QLineEdit>

#include <functional>
#include <string>
#include <vector>

#include "setupdesk/forms/DeskFixture.h"
#include "platform/TestSeams.h"
#include "platform/TextForm.h"
#include "support/TempDir.h"

namespace desktest {
namespace {

using F = platform::TTextForm;

struct TypedTextForm : StillDesk {
  // The message boxes shown (a file dialog's request aside).
  static std::vector<std::string> Boxes() {
    std::vector<std::string> out;
    for (const auto& r : testsupport::DialogRecorder::Instance().Requests())
      if (r.kind == platform::dkMessage) out.push_back(r.text);
    return out;
  }
  struct Case {
    const char* what;
    std::string file;
    std::string fileText;  // before the start
    std::function<void(setupdesk::TUserForm&, const std::string& typed)> take;
    std::function<bool(setupdesk::TUserForm&, const std::string& typed)> shown;
    std::function<std::string(setupdesk::TUserForm&)> field;
  };
  std::vector<Case> Cases() {
    return {
        {"telephone list entry", currentDir.File("modem-phone.txt"), "ATD123  office\n",
         [](setupdesk::TUserForm& f, const std::string& typed) {
           f.ModemInitString->setText("ATD456");
           f.comment->setText(QString::fromStdString(typed));
           f.AddModemNameClick();
         },
         [](setupdesk::TUserForm& f, const std::string& typed) {
           return f.PhoneListBox->count() == 2 &&
                  f.PhoneListBox->item(1)->text().toStdString().find(typed) != std::string::npos;
         },
         [](setupdesk::TUserForm& f) { return f.ModemInitString->toolTip().toStdString(); }},
        {"current-values file", programDir.File("ConfK47U.ini"), "[MainForm_v.4.00]\nLanguage=0\n",
         [this](setupdesk::TUserForm& f, const std::string& typed) {
           testsupport::DialogRecorder::Instance().AnswerText(currentDir.File(typed + ".cnl"));
           f.SpeedButton15Click();
         },
         [this](setupdesk::TUserForm& f, const std::string& typed) {
           return f.PathLog->text().toStdString() == currentDir.File(typed + ".cnl");
         },
         [](setupdesk::TUserForm& f) { return f.findChild<QLabel*>("PathLogText")->text().toStdString(); }},
    };
  }
};

TEST_F(TypedTextForm, ACharacterTheFileCannotHoldIsRefusedWhereItIsTyped) {
  const size_t count = Cases().size();
  for (size_t i = 0; i < count; ++i)
    for (const F& fileForm : {F{}, F{F::kUtf8Bom, F::kLf}}) {
      const Case c = Cases()[i];
      SCOPED_TRACE(std::string(c.what) + (fileForm.Unicode() ? ": UTF-8" : ": cp1251"));
      testsupport::WriteFileBytes(c.file, platform::EncodeText(c.fileText, fileForm));
      auto& f = StartStill();
      testsupport::DialogRecorder::Instance().Clear();
      const std::string typed = "Зона Ω";
      c.take(f, typed);
      const std::vector<std::string> boxes = Boxes();
      if (fileForm.Unicode()) {
        EXPECT_TRUE(boxes.empty()) << boxes.front();
        EXPECT_TRUE(c.shown(f, typed));
        // Kept at the close in the file's own form.
        f.FormClose();
        std::string text;
        F read;
        ASSERT_TRUE(platform::DecodeText(testsupport::ReadFileBytes(c.file), &text, &read));
        EXPECT_EQ(read, fileForm);
        EXPECT_NE(text.find(typed), std::string::npos) << text;
      } else {
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_NE(boxes[0].find("\"" + c.field(f) + "\""), std::string::npos) << boxes[0];
        EXPECT_NE(boxes[0].find(c.file), std::string::npos) << boxes[0];
        EXPECT_NE(boxes[0].find("«Ω» U+03A9"), std::string::npos) << boxes[0];
        EXPECT_FALSE(c.shown(f, typed));
        // The page's own letters are taken.
        testsupport::DialogRecorder::Instance().Clear();
        c.take(f, "Зона ґ ї є і");
        EXPECT_TRUE(Boxes().empty());
        EXPECT_TRUE(c.shown(f, "Зона ґ ї є і"));
      }
      form.reset();
    }
}

}  // namespace
}  // namespace desktest
