#include <gtest/gtest.h>

#include <QColor>
#include <QComboBox>
#include <QDir>
#include <QFont>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QTextDocument>
#include <string>
#include <vector>

#include "platform/MessageService.h"
#include "platform/TestSeams.h"
#include "platform/TextPrint.h"
#include "support/DialogRecorder.h"
#include "support/EventLoop.h"
#include "support/Pdf.h"
#include "support/Scopes.h"
#include "support/TempDir.h"

#include <functional>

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
    platform::ShowMessageModeless("later", "Note");  // shown from the event loop
    ASSERT_TRUE(testsupport::WaitUntil([&] { return unattended.Lines().size() >= 3; }));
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

// Open and save dialogs whose caller names no folder open in the folder the
// program set (its database), then where the operator last chose a file;
// never in the folder the program was started from.
TEST(MessageService, FileDialogsOpenInTheProgramsFolderThenWhereTheLastFileWasChosen) {
  auto& rec = testsupport::DialogRecorder::Instance();
  rec.Clear();
  testsupport::TempDir program, db, other;
  testsupport::ProgramDirScope scope(program.Path());
  auto startOf = [&](const std::function<void()>& ask) {
    const size_t before = rec.Requests().size();
    ask();
    return rec.Requests().size() == before + 1 ? rec.Requests().back().text : std::string("<no dialog>");
  };
  auto save = [](const std::string& start) { return platform::SaveFileName("Export csv", start, "File csv (*.csv)"); };
  // Nothing set: the program's folder.
  EXPECT_EQ(startOf([&] { save(""); }), program.Path());
  platform::SetFileDialogFolder(db.Path());
  struct Case {
    const char* start;
    std::string expected;
  };
  for (const Case& c : {Case{"", db.Path()}, Case{"K47.txt", db.File("K47.txt")},
                        Case{"K47#", db.File("K47#")}}) {
    EXPECT_EQ(startOf([&] { save(c.start); }), c.expected) << c.start;
  }
  // A folder the caller names is kept.
  EXPECT_EQ(startOf([&] { save(other.File("K47.txt")); }), other.File("K47.txt"));
  // A file chosen (saved or opened) moves the next dialogs there.
  rec.AnswerText(other.File("a.csv"));
  EXPECT_EQ(save("K47.txt"), other.File("a.csv"));
  EXPECT_EQ(startOf([&] { save("K47.txt"); }), other.File("K47.txt")) << "a cancel moves nothing";
  EXPECT_EQ(startOf([&] { platform::OpenFileName("open", "", "*.ini"); }), other.Path());
  // Setting the folder again (another database) forgets the last choice.
  platform::SetFileDialogFolder(db.Path());
  EXPECT_EQ(startOf([&] { save(""); }), db.Path());
  rec.Clear();
}

// The print dialog itself, as an operator meets it on a machine without a
// printer (as this one is): it offers a PDF file beside whatever printers
// exist, with the page range, and a report printed through it lands in the
// chosen file.
TEST(MessageService, PrintDialogOffersAPdfFileWithThePageRange) {
  testsupport::TempDir dir;
  const std::string pdf = dir.File("pane report.pdf");
  std::vector<std::string> seen;
  platform::SetPrintDialogProbe([&](QDialog& dialog) {
    auto* print = qobject_cast<QPrintDialog*>(&dialog);
    if (!print) {
      seen.push_back("not a print dialog");
      dialog.reject();
      return;
    }
    seen.push_back(print->testOption(QAbstractPrintDialog::PrintToFile) ? "file offered" : "no file");
    seen.push_back(print->testOption(QAbstractPrintDialog::PrintPageRange) ? "range offered" : "no range");
    // The target list: the PDF file is among its entries.
    for (QComboBox* box : dialog.findChildren<QComboBox*>())
      for (int i = 0; i < box->count(); ++i)
        if (box->itemText(i).contains("PDF")) {
          box->setCurrentIndex(i);
          seen.push_back("PDF entry");
        }
    if (auto* name = dialog.findChild<QLineEdit*>("filename")) name->setText(QString::fromStdString(pdf));
    dialog.accept();
  });
  platform::TPrinterSettings s;
  s.minPage = 1;
  s.maxPage = 4;
  s.fromPage = 1;
  s.toPage = 4;
  QPrinter printer(QPrinter::HighResolution);
  const bool chosen = platform::ExecutePrintDialog(s, &printer);
  EXPECT_TRUE(chosen);
  EXPECT_EQ(seen, (std::vector<std::string>{"file offered", "range offered", "PDF entry"}));
  EXPECT_EQ(s.outputFile, pdf);
  EXPECT_EQ(s.fromPage, 1);
  EXPECT_EQ(s.toPage, 4);

  // A text report printed through the same dialog reaches the file.
  seen.clear();
  QTextDocument document;
  document.setPlainText("Отчет о конфигурации\nCorrector 40123");
  EXPECT_TRUE(platform::PrintTextDocument(document, "Report"));
  platform::SetPrintDialogProbe({});
  EXPECT_EQ(seen.size(), 3u);
  const std::string text = testsupport::PdfText(pdf);
  EXPECT_NE(text.find("Отчет о конфигурации"), std::string::npos) << text;
  EXPECT_NE(text.find("Corrector 40123"), std::string::npos) << text;
  // Nothing but the file: the job wrote it aside and renamed it.
  EXPECT_EQ(QDir(QString::fromStdString(dir.Path())).entryList(QDir::Files).size(), 1);
}
