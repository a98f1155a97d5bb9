#include <gtest/gtest.h>

#include "platform/MessageService.h"
#include "support/DialogRecorder.h"
#include "support/EventLoop.h"
#include "support/Scopes.h"

#include <cstdlib>

TEST(MessageService, TestsAnswerEveryBox) {
  auto& rec = testsupport::DialogRecorder::Instance();
  rec.Clear();
  rec.Answer(platform::mrYes);
  EXPECT_EQ(platform::MessageBox("Файл существует", "Внимание.", platform::mbYesNo), platform::mrYes);
  EXPECT_EQ(platform::MessageBox("again", "c", platform::mbYesNo), platform::mrNo);
  rec.AnswerText("/tmp/x");
  EXPECT_EQ(platform::SelectDirectory("pick", "/"), "/tmp/x");
  ASSERT_EQ(rec.Requests().size(), 3u);
  EXPECT_EQ(rec.Requests()[0].text, "Файл существует");
  EXPECT_EQ(rec.Requests()[0].caption, "Внимание.");
  rec.Clear();
}

TEST(MessageService, UnattendedBoxesGoToTheSinkAndAreAnsweredHarmlessly) {
  auto& rec = testsupport::DialogRecorder::Instance();
  rec.Clear();
  {
    testsupport::UnattendedScope unattended;
    EXPECT_STREQ(std::getenv("SUITE_UNATTENDED"), "1");  // library copies read it there
    EXPECT_EQ(platform::MessageBox("Файл поврежден x", "Ошибка", platform::mbYesNo), platform::mrNo);
    EXPECT_EQ(platform::MessageBox("NotLIB", "Error"), platform::mrOk);
    platform::ShowMessageModeless("later", "Note");
    testsupport::Pump(20);
    // A file dialog is the operator's own command: still asked.
    rec.AnswerText("/tmp/y");
    EXPECT_EQ(platform::OpenFileName("Файл конфигурации", "/", "*.ini"), "/tmp/y");
    EXPECT_EQ(unattended.Lines(),
              (std::vector<std::string>{"Ошибка|Файл поврежден x", "Error|NotLIB", "Note|later"}));
  }
  ASSERT_EQ(rec.Requests().size(), 1u);
  EXPECT_EQ(rec.Requests()[0].kind, platform::dkOpenFile);
  EXPECT_FALSE(platform::Unattended());
  rec.Clear();
}
