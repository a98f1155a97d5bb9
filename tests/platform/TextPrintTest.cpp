#include <gtest/gtest.h>

#include <QTextDocument>

#include "platform/MessageService.h"
#include "platform/Paths.h"
#include "platform/TextPrint.h"
#include "support/DialogRecorder.h"
#include "support/TempDir.h"

// A job that cannot start is said in a box naming its file and reported as
// not printed; a good file is written; a cancelled dialog says nothing.
TEST(TextPrint, AJobThatCannotStartIsSaidAndNotTakenForPrinted) {
  testsupport::TempDir dir;
  auto& rec = testsupport::DialogRecorder::Instance();
  QTextDocument doc("Итого: 12.5");

  rec.Clear();
  const std::string good = dir.Path() + "/sheet.pdf";
  rec.AnswerText("file=" + good);
  EXPECT_TRUE(platform::PrintTextDocument(doc, "Print report K47"));
  EXPECT_TRUE(platform::FileExists(good));
  EXPECT_EQ(rec.Requests().size(), 1u);  // the print dialog only

  rec.Clear();
  const std::string bad = dir.Path() + "/no such folder/sheet.pdf";
  rec.AnswerText("file=" + bad);
  EXPECT_FALSE(platform::PrintTextDocument(doc, "Print report K47"));
  ASSERT_EQ(rec.Requests().size(), 2u);
  EXPECT_EQ(rec.Requests()[1].text, "Cannot print: \"" + bad + "\" cannot be opened.");
  EXPECT_EQ(rec.Requests()[1].caption, "Print");

  rec.Clear();
  EXPECT_FALSE(platform::PrintTextDocument(doc, "Print report K47"));  // nothing scripted: cancelled
  EXPECT_EQ(rec.Requests().size(), 1u);
  rec.Clear();
}
