// The report in the window and the commands of its two text panes: the end
// of a read, short and full, saving (bytes, default name, failures), printing
// to PDF, the font dialog, and the hidden 60-second log page.
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QTabWidget>

#include "setupdesk/forms/DeskFixture.h"
#include "setupdesk/forms/SpeedButton.h"
#include "sim/GatewayFront.h"
#include "sim/K47v4Models.h"
#include "support/Pdf.h"

namespace {

using desktest::Desk;

// Shared ground for tests that call the report, save, print and font commands directly. Dialogs
// never wait for a person: a test queues the answer first, runs the command, then looks at the
// requests the recorder kept. The decimal point is fixed so that numbers in the texts compare the
// same under any locale.
struct Commands : Desk {
  testsupport::DecimalSeparatorScope point{'.'};
  // The recorder is shared between tests, so answers and requests left by one would reach the
  // next. Read() clears it for that reason.
  testsupport::DialogRecorder& dialogs = testsupport::DialogRecorder::Instance();

  // Sets the window up as if a read had just filled the blocks, with no exchange behind it. The
  // values are ones the tests can recognise later: 45 in the pulse wait edit and 4711 in the
  // report's title. The recorder is cleared last, so answers must be queued after this call.
  setupdesk::TUserForm& Read() {
    auto& f = Start();
    f.adv_comment->clear();
    f.Blocks.SetupRam.ModuleCount = 1;
    f.Blocks.SetupRam.Setup[0].PulseWaitTime = 45;
    f.DeviceIdentity.SerialDevice = 4711;
    dialogs.Clear();
    return f;
  }
  // A text as a PDF's information dictionary holds it: UTF-16, big-endian.
  static std::string PdfText(const char* utf8) {
    // The two bytes are the byte order mark that opens a UTF-16 text string in a PDF.
    std::string out = "\xFE\xFF";
    for (char16_t c : QString::fromUtf8(utf8).toStdU16String()) {
      // High byte first: "P" becomes 00 50. The zero bytes do no harm, because std::string keeps
      // its length and find() compares all of it.
      out += char(c >> 8);
      out += char(c & 0xFF);
    }
    return out;
  }
  static std::vector<std::string> Lines(setupdesk::TReportEdit* pane) { return pane->Lines(); }
  // Matches the start of a line only, so a test can name a label and leave out the value after it.
  // Searching backwards from position 0 can succeed only at position 0.
  static bool Has(const std::vector<std::string>& lines, const std::string& prefix) {
    for (const auto& l : lines)
      if (l.rfind(prefix, 0) == 0) return true;
    return false;
  }
};

// The view functions are what a read calls when it ends. Besides building the report they log the
// end, record which module was read, fill the edits, release the read button and hide the progress
// bar.
TEST_F(Commands, TheEndOfAReadWritesTheReportAndReleasesTheWindow) {
  auto& f = Read();
  // The button is pressed and the bar shown as during a read. Otherwise the later checks that both
  // are released would pass without anything happening.
  f.adv_reload->SetDown(true);
  auto* gauge = qobject_cast<QProgressBar*>(f.Named("adv_all_bar"));
  gauge->show();
  f.ModuleIndex = 0;
  f.Language = 0;
  f.ViewMemoEN();
  EXPECT_EQ(f.ModuleRead, 0);
  EXPECT_EQ(Messages(), std::vector<std::string>{" Reading given is executed"});
  EXPECT_EQ(f.adv_comment->currentRow(), -1) << "the log's selection is left alone";
  const auto lines = Lines(f.adv_AllDataText);
  // The serial number is padded to five digits, so 4711 appears as 04711.
  EXPECT_EQ(lines.front(), "        Corrector of gas K47. fact. num №04711");
  EXPECT_TRUE(Has(lines, "        KP = ")) << "full by default";
  EXPECT_FALSE(f.adv_reload->Down());
  EXPECT_EQ(qobject_cast<QLineEdit*>(f.Named("TimeQStop"))->text(), "45");
  EXPECT_TRUE(gauge->isHidden());
  // The language of the log line follows the function called: Language is still 0 here, yet the
  // line is Ukrainian.
  f.ViewMemoUA();
  EXPECT_EQ(Messages().back(), " Читання даних виконане :");
}

// A rebuilt report mixes two sources. The representatives come from the fields stored in the form,
// while the enterprise is taken from its edit at the moment of building, so an edit made after the
// read appears in it.
TEST_F(Commands, TheRepresentativesAreThoseOfTheLastRead) {
  auto& f = Read();
  f.SupplierRep = "Ivanov";
  f.ConsumerRep = "Petrov";
  qobject_cast<QLineEdit*>(f.Named("adv_name_object_str"))->setText("Edited works");
  f.langang_menuClick();
  const auto lines = Lines(f.adv_AllDataText);
  EXPECT_TRUE(Has(lines, "        Enterprise  :  Edited works")) << "the field as it stands";
  EXPECT_TRUE(Has(lines, "        Representative `Supplier`:  Ivanov"));
  EXPECT_TRUE(Has(lines, "        Representative `Consumer`:  Petrov"));
}

// A whole read of a simulated corrector through the gateway ends in the
// report of the window's language.
struct ReadThroughGateway : Commands {
  // Must stay declared before the gateway, whose initialiser uses it: members are built in the
  // order of declaration.
  std::shared_ptr<sim::K47v4CorrectorModel> model =
      std::make_shared<sim::K47v4CorrectorModel>(sim::MakePlausibleArchive(800000000, 2, 1), 201);
  sim::GatewayFront gateway{model};
};

TEST_F(ReadThroughGateway, TheEndOfAReadShowsTheReport) {
  auto& f = Start();
  ASSERT_TRUE(OpenGateway(gateway.Port()));
  ASSERT_TRUE(ConnectGatewayDevice());
  f.Language = 0;
  // Emptied so that the lines found later can only come from this read.
  f.adv_AllDataText->Clear();
  // This member is a callable that may be unset, so it is tested before the call.
  ASSERT_TRUE(f.adv_reloadClick);
  f.adv_reloadClick();
  // The exchange goes on after the click returns. The wait therefore watches the pane itself and
  // gives up at its limit if the report never appears.
  ASSERT_TRUE(testsupport::WaitUntil(
      [&] { return Has(Lines(f.adv_AllDataText), "        Representative `Consumer`:"); }, 20000));
  const auto lines = Lines(f.adv_AllDataText);
  EXPECT_TRUE(Has(lines, "        Corrector of gas K47. fact. num №0"));
  EXPECT_TRUE(Has(lines, "        CURRENT CONFIG"));
  EXPECT_EQ(f.ModuleRead, f.ModuleIndex);
  // This test sets no module count itself, so a nonzero one must have arrived from the simulated
  // corrector.
  EXPECT_NE(f.Blocks.SetupRam.ModuleCount, 0);
}

// The English emphasis adds 4 pixels to the base size of 11. It must be added to the base on every
// rebuild and not to the pane's current font, or the size would climb from 15 to 19, 23 and so on.
TEST_F(Commands, RebuildsKeepTheFontSize) {
  auto& f = Read();
  f.ViewMemoEN();
  const QFont first = f.adv_AllDataText->font();
  f.ShortView_menuClick();
  f.FullView_menuClick();
  f.langang_menuClick();
  f.langang_menuClick();
  EXPECT_EQ(f.adv_AllDataText->font().pixelSize(), first.pixelSize());
  EXPECT_EQ(first.pixelSize(), 15) << "11 plus the English emphasis";
  EXPECT_TRUE(first.bold());
}

// The KP lines belong to the full report only, so their presence tells the two forms apart. The
// choice is kept in ShortReport, which is why a change of language rebuilds the short form.
TEST_F(Commands, ShortThenFull) {
  auto& f = Read();
  f.ShortView_menuClick();
  EXPECT_EQ(f.ShortReport, 1);
  EXPECT_FALSE(Has(Lines(f.adv_AllDataText), "        KP = "));
  f.langru_menuClick();
  EXPECT_FALSE(Has(Lines(f.adv_AllDataText), "        KP = ")) << "the choice persists";
  f.FullView_menuClick();
  EXPECT_EQ(f.ShortReport, 0);
  EXPECT_TRUE(Has(Lines(f.adv_AllDataText), "        KP = "));
  EXPECT_TRUE(Has(Lines(f.adv_AllDataText), "        Корректор газа K47."));
}

// A view command works without a read but does not count as one: the time shows as dashes and
// ModuleRead keeps its starting value of -1.
TEST_F(Commands, AViewBeforeAnyReadUsesTheEmptyBlocks) {
  auto& f = Start();
  f.Language = 0;
  f.FullView_menuClick();
  EXPECT_TRUE(Has(Lines(f.adv_AllDataText), "        Current Time           : --/--/-- --:--:--"));
  EXPECT_EQ(f.ModuleRead, -1);
}

// The short or full choice is stored even when the language has no report to build. The pane then
// keeps its text, and nothing is logged.
TEST_F(Commands, AnotherLanguageBuildsNoReport) {
  auto& f = Read();
  f.adv_AllDataText->setPlainText("kept");
  f.Language = 3;
  f.ShortView_menuClick();
  EXPECT_EQ(f.ShortReport, 1);
  EXPECT_EQ(f.adv_AllDataText->toPlainText(), "kept");
  EXPECT_TRUE(Log().empty());
}

TEST_F(Commands, SavedFileHoldsThePaneLinesInCp1251) {
  auto& f = Read();
  // The file is compared byte for byte, so the pane may hold only the lines added here.
  f.adv_AllDataText->Clear();
  f.adv_AllDataText->AppendLine("        fact. num №0123");
  f.adv_AllDataText->AppendLine("        T = 20.000 `C");
  f.adv_AllDataText->AppendLine("");
  f.adv_AllDataText->AppendLine("Корректор");
  // Given without an extension on purpose: the command must add .wri itself.
  const std::string path = currentDir.File("report");
  dialogs.AnswerText(path);
  f.Language = 1;
  f.adv_save_to_fileClick();
  ASSERT_EQ(dialogs.Requests().size(), 1u);
  const auto& req = dialogs.Requests()[0];
  EXPECT_EQ(req.kind, platform::dkSaveFile);
  EXPECT_EQ(req.caption, "Записать текущие значения");
  EXPECT_EQ(req.text, programDir.File("K47#")) << "the program's folder, not the one it was started from";
  EXPECT_EQ(req.extra, "MS Text  (*.wri)");
  // Each pane line ends in CR LF, the last and the empty one included. The number sign is the
  // single byte B9 in code page 1251. The literal is split after it because a hex escape would
  // otherwise swallow the digits that follow.
  EXPECT_EQ(testsupport::ReadFileBytes(path + ".wri"),
            "        fact. num \xB9" "0123\r\n        T = 20.000 `C\r\n\r\n\xCA\xEE\xF0\xF0\xE5\xEA\xF2\xEE\xF0\r\n");
  EXPECT_EQ(Messages(), std::vector<std::string>{" Файл сохранен: " + path + ".wri"});
  EXPECT_EQ(f.adv_comment->currentRow(), 0);
  // Another extension is kept; the file is replaced.
  dialogs.AnswerText(currentDir.File("copy.txt"));
  f.Language = 0;
  f.adv_save_to_fileClick();
  EXPECT_TRUE(QFile::exists(QString::fromStdString(currentDir.File("copy.txt"))));
  EXPECT_EQ(dialogs.Requests().back().caption, "Write current importances");
  EXPECT_EQ(dialogs.Requests().back().text, currentDir.File("K47#")) << "where the last file was saved";
  EXPECT_EQ(Messages().back(), " File is saved: " + currentDir.File("copy.txt"));
}

TEST_F(Commands, AnEmptyPaneWritesAnEmptyFile) {
  auto& f = Read();
  f.adv_AllDataText->Clear();
  // The old content makes the difference visible between a file emptied by the save and one left
  // untouched.
  testsupport::WriteFileBytes(currentDir.File("K47#.wri"), "old");
  dialogs.AnswerText(currentDir.File("K47#"));
  f.Language = 2;
  f.adv_save_to_fileClick();
  EXPECT_EQ(testsupport::ReadFileBytes(currentDir.File("K47#.wri")), "");
  EXPECT_EQ(Messages(), std::vector<std::string>{" файл записаний " + currentDir.File("K47#.wri")});
}

TEST_F(Commands, AFailedWriteLogsNoSuccess) {
  auto& f = Read();
  f.LogSame(" earlier", false);
  f.adv_AllDataText->AppendLine("line");
  // The folder does not exist, and the save does not create it, so opening the file fails.
  dialogs.AnswerText(currentDir.File("missing/folder/K47#.wri"));
  f.adv_save_to_fileClick();
  EXPECT_EQ(Messages(), std::vector<std::string>{" earlier"});
  // Two requests are expected, the save dialog and then the error message, which must name the
  // file that could not be written.
  ASSERT_EQ(dialogs.Requests().size(), 2u);
  EXPECT_EQ(dialogs.Requests()[1].kind, platform::dkMessage);
  EXPECT_EQ(dialogs.Requests()[1].icon, platform::miError);
  EXPECT_NE(dialogs.Requests()[1].text.find("missing/folder/K47#.wri"), std::string::npos);
  EXPECT_EQ(f.adv_comment->currentRow(), 0) << "the last log line is selected";
}

TEST_F(Commands, ACancelledSaveChangesNothingButTheLogSelection) {
  auto& f = Read();
  f.LogSame(" earlier", false);
  // No answer is queued, so the recorder lets the dialog end as cancelled.
  f.adv_save_to_fileClick();
  EXPECT_EQ(Messages(), std::vector<std::string>{" earlier"});
  EXPECT_EQ(f.adv_comment->currentRow(), 0);
  // Another language: the previous title, no log line.
  dialogs.Clear();
  f.Language = 0;
  f.adv_save_to_fileClick();
  // The title has no text for this language and stays as the save before left it. That is why an
  // English save, itself cancelled, comes first. The file is still written, only without a log
  // line.
  f.Language = 7;
  dialogs.AnswerText(currentDir.File("x.wri"));
  f.adv_save_to_fileClick();
  EXPECT_EQ(dialogs.Requests().back().caption, "Write current importances");
  EXPECT_TRUE(QFile::exists(QString::fromStdString(currentDir.File("x.wri"))));
  EXPECT_EQ(Messages(), std::vector<std::string>{" earlier"});
}

TEST_F(Commands, PrintingGoesThroughTheDialogToAPdf) {
  auto& f = Read();
  f.ViewMemoEN();
  const std::string pdf = currentDir.File("report.pdf");
  // For the print dialog the answer names the PDF file that takes the output.
  dialogs.AnswerText("file=" + pdf);
  f.print_menuClick();
  ASSERT_EQ(dialogs.Requests().size(), 1u);
  EXPECT_EQ(dialogs.Requests()[0].kind, platform::dkPrint);
  const std::string bytes = testsupport::ReadFileBytes(pdf);
  EXPECT_EQ(bytes.rfind("%PDF", 0), 0u);
  // The job title is the document's title.
  EXPECT_NE(bytes.find(PdfText("Print report K47")), std::string::npos);
  // Cancelled: nothing printed.
  dialogs.Clear();
  const std::string other = currentDir.File("none.pdf");
  f.adv_printClick();
  EXPECT_FALSE(QFile::exists(QString::fromStdString(other)));
}

// The paper carries the pane as it shows: the type the pane shows in pixels
// prints at that many pixels of the screen in points (not 11 printer dots,
// 0.9 pt), in each language's report, the 4.xx and the one below it, and
// after the font dialog; every word on the paper.
TEST_F(Commands, ThePaperCarriesThePanesTypeReadablyAndWhole) {
  // One pane to print. A null font keeps the pane's own, and the last field is the smallest word
  // height accepted on the page, lower for the large font.
  struct Case {
    const char* name;
    int language;
    bool below4xx;
    const char* font;  // the font dialog's answer; none: the pane's own
    double lowest;     // the lowest word box the paper may carry, in points
  };
  const Case cases[] = {
      {"English 4.xx", 0, false, nullptr, 7.0},
      {"Russian 4.xx", 1, false, nullptr, 7.0},
      {"Ukrainian 4.xx", 2, false, nullptr, 7.0},
      {"Russian below 4.xx", 1, true, nullptr, 7.0},
      {"a font in points", 1, false, "DejaVu Sans Mono,10,-1,5,400,0,0,0,0,0,0,0,0,0,0,1", 7.0},
      {"a large font in pixels", 2, false, "DejaVu Sans Mono,-1,30,5,400,0,0,0,0,0,0,0,0,0,0,1", 6.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto& f = Read();
    f.Language = c.language;
    // The answer is written as QFont::toString() gives it, with the point size second, the pixel
    // size third and -1 for the one not used: "10,-1" is ten points and "-1,30" is thirty pixels.
    // The font is chosen before the report is built, so the report is laid out in it.
    if (c.font) {
      dialogs.AnswerText(c.font);
      f.font_menuClick();
    }
    // The rows are picked by firmware, false being 4.xx, and the columns by the language number: 0
    // English, 1 Russian, 2 Ukrainian. The order must match the values in the cases.
    const std::function<void()>* views[2][3] = {{&f.ViewMemoEN, &f.ViewMemoRU, &f.ViewMemoUA},
                                                {&f.ViewMemoENV3xx, &f.ViewMemoRUV3xx, &f.ViewMemoUAV3xx}};
    (*views[c.below4xx][c.language])();
    // An empty pane would pass the comparison of lines below without testing anything.
    ASSERT_GT(f.adv_AllDataText->Lines().size(), 10u);
    // The distance from the start of the array is the row's index, so each case prints to its own
    // file. This works only because the loop variable is a reference.
    const std::string pdf = currentDir.File(std::string("pane-") + std::to_string(&c - cases) + ".pdf");
    dialogs.Clear();
    dialogs.AnswerText("file=" + pdf);
    f.adv_printClick();
    const std::vector<testsupport::PdfWord> words = testsupport::PdfWords(pdf);
    ASSERT_GT(words.size(), 50u);
    EXPECT_EQ(testsupport::PdfPageFaults(pdf, c.lowest), std::vector<std::string>{});
    // Every line of the pane is on the paper, its last word too.
    std::string paper;
    for (const auto& w : words) paper += w.text + " ";
    // The last word of a line is the first to go when the text runs past the right margin, so
    // finding it shows that the line was not cut. Blank lines have no word to look for.
    for (const std::string& line : f.adv_AllDataText->Lines()) {
      const QStringList parts = QString::fromStdString(line).split(' ', Qt::SkipEmptyParts);
      if (!parts.isEmpty()) { EXPECT_NE(paper.find(parts.last().toStdString()), std::string::npos) << line; }
    }
  }
}

TEST_F(Commands, TheFontDialogGivesThePaneItsFontForGood) {
  auto& f = Read();
  f.ViewMemoEN();
  dialogs.AnswerText("DejaVu Sans Mono,-1,20,5,400,0,0,0,0,0,0,0,0,0,0,1");
  // The size chosen is applied as it is, 20 pixels. The 4 pixels of English emphasis come only
  // with the next rebuild, which gives the 24 checked below.
  f.font_menuClick();
  ASSERT_EQ(dialogs.Requests().size(), 1u);
  EXPECT_EQ(dialogs.Requests()[0].kind, platform::dkFont);
  EXPECT_NE(dialogs.Requests()[0].extra.find("MS Sans Serif"), std::string::npos) << "the design font at first";
  EXPECT_EQ(f.adv_AllDataText->font().family(), "DejaVu Sans Mono");
  EXPECT_EQ(f.adv_AllDataText->font().pixelSize(), 20);
  f.langang_menuClick();
  EXPECT_EQ(f.adv_AllDataText->font().family(), "DejaVu Sans Mono");
  EXPECT_EQ(f.adv_AllDataText->font().pixelSize(), 24) << "the chosen font plus the English emphasis";
  // The dialog is shared: the log pane's command starts from that font.
  f.Font1MLClick();
  EXPECT_NE(dialogs.Requests().back().extra.find("DejaVu Sans Mono"), std::string::npos);
  // Cancelled: the pane keeps its font.
  EXPECT_EQ(f.LogInfoText->font().family(), setupdesk::TReportEdit::DefaultFont().family());
}

TEST_F(Commands, TheLogPaneHasItsOwnNameTitleAndClear) {
  auto& f = Read();
  auto* tabs = f.PageControl1;
  // A hidden tab keeps its place in the tab widget, so it can be found by its page and its
  // commands still work.
  const int index = tabs->indexOf(qobject_cast<QWidget*>(f.Named("TabSheet1")));
  ASSERT_GE(index, 0);
  EXPECT_FALSE(tabs->isTabVisible(index));
  EXPECT_EQ(tabs->tabText(index), "Архив 60 сек.");
  f.LogInfoText->AppendLine("60 s");
  f.Language = 1;
  dialogs.AnswerText(currentDir.File("K47_L1M#"));
  f.Save1MLClick();
  EXPECT_EQ(dialogs.Requests()[0].text, programDir.File("K47_L1M#"));
  EXPECT_EQ(dialogs.Requests()[0].caption, "Записать архив");
  EXPECT_EQ(testsupport::ReadFileBytes(currentDir.File("K47_L1M#.wri")), "60 s\r\n");
  // The pane is emptied before printing, which does not matter to the last check: it looks only
  // for the job title in the PDF.
  f.ClearLogInfoTextClick();
  EXPECT_TRUE(f.LogInfoText->Lines().empty());
  dialogs.AnswerText("file=" + currentDir.File("log.pdf"));
  f.Print1MLClick();
  // The title contains Cyrillic letters, so it is searched for in its UTF-16 form and not as plain
  // bytes.
  EXPECT_NE(testsupport::ReadFileBytes(currentDir.File("log.pdf")).find(PdfText("Print log 60 сек K47")), std::string::npos);
}

}  // namespace
