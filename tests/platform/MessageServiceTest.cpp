#include <gtest/gtest.h>

#include "platform/MessageService.h"
#include "support/DialogRecorder.h"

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
