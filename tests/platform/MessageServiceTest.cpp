#include <gtest/gtest.h>

#include <QColor>
#include <QFont>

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

// The print dialogs are answered with settings text; the request shows what
// the dialog was opened with, and an empty answer is a cancel that changes
// nothing.
TEST(MessageService, PrintDialogsTakeTheirChoiceAsSettingsText) {
  auto& rec = testsupport::DialogRecorder::Instance();
  rec.Clear();
  platform::TPrinterSettings s;
  s.minPage = 1;
  s.maxPage = 5;
  s.fromPage = 1;
  s.toPage = 5;
  rec.AnswerText("from=2;to=3;file=/tmp/out.pdf");
  ASSERT_TRUE(platform::ExecutePrintDialog(s));
  EXPECT_EQ(s.fromPage, 2);
  EXPECT_EQ(s.toPage, 3);
  EXPECT_EQ(s.outputFile, "/tmp/out.pdf");
  ASSERT_EQ(rec.Requests().size(), 1u);
  EXPECT_EQ(rec.Requests()[0].kind, platform::dkPrint);
  EXPECT_NE(rec.Requests()[0].extra.find("min=1;max=5;from=1;to=5"), std::string::npos);

  EXPECT_FALSE(platform::ExecutePrintDialog(s));  // nothing scripted: cancelled
  EXPECT_EQ(s.fromPage, 2);

  rec.AnswerText("orientation=landscape;resolution=300");
  ASSERT_TRUE(platform::ExecutePrinterSetupDialog(s));
  EXPECT_EQ(s.orientation, 1);
  EXPECT_EQ(s.resolution, 300);
  EXPECT_EQ(s.outputFile, "/tmp/out.pdf");  // keys not named stay
  EXPECT_EQ(rec.Requests().back().kind, platform::dkPrinterSetup);
  rec.Clear();
}

TEST(MessageService, SettingsTextIgnoresWhatItCannotRead) {
  platform::TPrinterSettings s;
  s.resolution = 600;
  s.ApplyText("resolution=abc;colour=red;;orientation=sideways;printer=Office 2");
  EXPECT_EQ(s.resolution, 600);
  EXPECT_EQ(s.orientation, 0);
  EXPECT_EQ(s.printerName, "Office 2");
  platform::TPrinterSettings back;
  back.ApplyText(s.ToText());
  EXPECT_EQ(back.printerName, "Office 2");
  EXPECT_EQ(back.resolution, 600);
}

TEST(MessageService, FontAndColourDialogsAnswerThroughTheRecorder) {
  auto& rec = testsupport::DialogRecorder::Instance();
  rec.Clear();
  QFont font("Liberation Sans", 8);
  QFont wanted("Liberation Mono", 12);
  wanted.setBold(true);
  rec.AnswerText(wanted.toString().toStdString());
  ASSERT_TRUE(platform::ExecuteFontDialog(font, "Font"));
  EXPECT_EQ(font.family(), "Liberation Mono");
  EXPECT_EQ(font.pointSize(), 12);
  EXPECT_TRUE(font.bold());
  EXPECT_EQ(rec.Requests()[0].kind, platform::dkFont);
  EXPECT_FALSE(platform::ExecuteFontDialog(font));  // cancelled
  EXPECT_EQ(font.family(), "Liberation Mono");

  QColor colour(Qt::red);
  rec.AnswerText("#00ff80");
  ASSERT_TRUE(platform::ExecuteColorDialog(colour));
  EXPECT_EQ(colour, QColor(0, 255, 128));
  EXPECT_EQ(rec.Requests().back().extra, "#ff0000");
  rec.AnswerText("not a colour");
  EXPECT_FALSE(platform::ExecuteColorDialog(colour));
  EXPECT_EQ(colour, QColor(0, 255, 128));
  rec.Clear();
}
