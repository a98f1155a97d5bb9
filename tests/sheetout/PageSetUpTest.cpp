// The paper and orientation the operator chooses in a report's preview reach
// its pages: the report is laid out again from what it kept, after the desk
// freed the module record and with the module's tables gone, every page
// whole on the chosen paper, and printed so into a PDF file.
#include <QAbstractButton>
#include <QDialog>
#include <filesystem>

#include "platform/MessageService.h"
#include "platform/TestSeams.h"
#include "printsvc/PrintDevice.h"
#include "support/DialogRecorder.h"
#include "support/Pdf.h"
#include "sheetout/SheetoutFixture.h"

namespace sheetouttest {
namespace {

constexpr uint32_t kHour = 3600, kDay = 86400;

struct TKindCase {
  const char* name;
  int kind;
  TTable table;
  int design;  // the kind's own orientation
};
const TKindCase kKinds[] = {
    {"hourly", 0, TTable::Hour, printsvc::poPortrait},
    {"daily", 1, TTable::Day, printsvc::poLandscape},
    {"alarm log", 2, TTable::Error, printsvc::poPortrait},
    {"edit log", 3, TTable::Edit, printsvc::poPortrait},
};

class PageSetUpTest : public SheetoutTest {
 protected:
  void TearDown() override {
    platform::SetPrintDialogProbe({});
    testsupport::DialogRecorder::Instance().Clear();
  }
  // A module folder holding two days' rows of every table, from 1 March 2013
  // at contract hour 10; the period is those two days.
  std::string WriteFolder() {
    const std::string folder = Folder("m" + std::to_string(++folders_), 0);
    const uint32_t start = At(2013, 3, 1, 10);
    std::vector<Row> hours, days, alarms, edits;
    for (uint32_t h = 0; h <= 48; ++h) hours.push_back(HourRow(h + 1, start + h * kHour, Rising(1000 + 50 * h)));
    for (uint32_t d = 0; d <= 2; ++d) days.push_back(DayRow(d + 1, start + d * kDay, Rising(1000 + 1200 * d)));
    for (uint32_t i = 0; i < 50; ++i) {
      alarms.push_back(AlarmRow(i + 1, start + 600 + i * 1800, uint8_t(101 + i % 3), 12345, int32_t(i), 1800));
      edits.push_back(EditRow(i + 1, start + 600 + i * 1800, uint8_t(10 + i % 3), 1010, 1000));
    }
    Write(folder, TTable::Current, {CurrentRow(10, PlausibleBlock)});
    Write(folder, TTable::Hour, hours);
    Write(folder, TTable::Day, days);
    Write(folder, TTable::Error, alarms);
    Write(folder, TTable::Edit, edits);
    return folder;
  }
  // Prints `kind` of a fresh folder on this test's own report form (linked
  // in, so that it prints on the printer the test sets), then another kind
  // (its preview open beside), then frees the module record and removes the
  // folder, as a desk may while the previews stay open.
  TPrinted PrintAndForget(int kind, int language) {
    const std::string folder = WriteFolder();
    auto module = Module(folder, language);
    auto print = [&](int k) {
      TPrinted out;
      printsvc::TPageSnapshotRecorder recorder;
      const TPrintSelection s{int16_t(k), 0, 13, 3, 1, 13, 3, 3};
      own_.PrintBaza(module.get(), TDllResultEvent{}, TDllResultEvent{}, &s);
      out.pages = recorder.Pages();
      return out;
    };
    TPrinted printed = print(kind);
    print((kind + 1) % 4);
    module.reset();
    std::filesystem::remove_all(folder);
    return printed;
  }
  sheetout::TFPrintBaza0B01 own_;
  static std::vector<std::vector<std::string>> AllRows(const std::vector<printsvc::TPageSnapshot>& pages, int kind) {
    std::vector<std::vector<std::string>> rows;
    for (const printsvc::TPageSnapshot& page : pages) {
      const auto own = kind <= 1 ? PeriodRows(page) : page.DetailRows;
      rows.insert(rows.end(), own.begin(), own.end());
    }
    return rows;
  }
  int folders_ = 0;
};

const char* OrientationName(int orientation) {
  return orientation == printsvc::poLandscape ? "landscape" : "portrait";
}

// Every kind, in every language, on the other orientation than its own: the
// pages come again on it, whole, with the same rows; back on its own
// orientation they are the pages first printed; the next report starts on
// its own orientation.
TEST_F(PageSetUpTest, TheChosenOrientationReachesThePagesOfEveryKind) {
  auto& dialogs = testsupport::DialogRecorder::Instance();
  for (int language : {0, 1, 2}) {
    for (const TKindCase& k : kKinds) {
      SCOPED_TRACE(std::string(k.name) + ", language " + std::to_string(language));
      const TPrinted first = PrintAndForget(k.kind, language);
      ASSERT_FALSE(first.pages.empty());
      EXPECT_EQ(first.pages[0].PageWidth > first.pages[0].PageHeight, k.design == printsvc::poLandscape);
      const int other = k.design == printsvc::poLandscape ? printsvc::poPortrait : printsvc::poLandscape;
      printsvc::TVQPrS* layout = own_.LayoutOf(k.kind);
      std::vector<printsvc::TPageSnapshot> chosen;
      {
        printsvc::TPageSnapshotRecorder recorder;
        dialogs.AnswerText(std::string("orientation=") + OrientationName(other));
        layout->PrinterSetup();
        chosen = recorder.Pages();
      }
      ASSERT_FALSE(chosen.empty()) << "the report was not laid out again";
      for (const printsvc::TPageSnapshot& page : chosen) {
        EXPECT_EQ(page.PageWidth > page.PageHeight, other == printsvc::poLandscape);
        EXPECT_EQ(printsvc::DrawnOffThePage(page), std::vector<std::string>{});
        EXPECT_EQ(printsvc::TextsCutOrOutsideTheirCells(page), std::vector<std::string>{});
      }
      EXPECT_EQ(AllRows(chosen, k.kind), AllRows(first.pages, k.kind));
      EXPECT_FALSE(AllRows(first.pages, k.kind).empty());
      std::vector<printsvc::TPageSnapshot> again;
      {
        printsvc::TPageSnapshotRecorder recorder;
        dialogs.AnswerText(std::string("orientation=") + OrientationName(k.design));
        layout->PrinterSetup();
        again = recorder.Pages();
      }
      ASSERT_EQ(again.size(), first.pages.size());
      for (size_t i = 0; i < again.size(); ++i) {
        EXPECT_EQ(again[i].DetailRows, first.pages[i].DetailRows);
        EXPECT_EQ(again[i].Section("Summary2"), first.pages[i].Section("Summary2"));
        EXPECT_EQ(again[i].Section("PageFooter1"), first.pages[i].Section("PageFooter1"));
      }
      // Chosen again, then a new report: its own orientation.
      dialogs.AnswerText(std::string("orientation=") + OrientationName(other));
      layout->PrinterSetup();
      const TPrinted next = PrintAndForget(k.kind, language);
      ASSERT_FALSE(next.pages.empty());
      EXPECT_EQ(next.pages[0].PageWidth > next.pages[0].PageHeight, k.design == printsvc::poLandscape);
      dialogs.Clear();
    }
  }
}

// Qt's own page set-up dialog on a printer bound for a PDF file: the other
// orientation chosen there is the PDF's, every word on the paper and legible.
TEST_F(PageSetUpTest, QtsPageSetUpDialogReachesThePdf) {
  auto& dialogs = testsupport::DialogRecorder::Instance();
  for (const TKindCase& k : kKinds) {
    SCOPED_TRACE(k.name);
    auto virtualPrinter = printsvc::SetCurrentPrinter(std::make_unique<printsvc::TQtPrintDevice>());
    PrintAndForget(k.kind, 1);
    const int other = k.design == printsvc::poLandscape ? printsvc::poPortrait : printsvc::poLandscape;
    const std::string button = OrientationName(other);
    bool clicked = false;
    platform::SetPrintDialogProbe([&](QDialog& dialog) {
      if (auto* b = dialog.findChild<QAbstractButton*>(QString::fromStdString(button))) {
        b->click();
        clicked = true;
      }
      dialog.accept();
    });
    printsvc::TVQPrS* layout = own_.LayoutOf(k.kind);
    layout->PrinterSetup();
    platform::SetPrintDialogProbe({});
    EXPECT_TRUE(clicked) << "no " << button << " button in Qt's page set-up dialog";
    const std::string pdf = dir_.File(std::string(k.name) + ".pdf");
    dialogs.AnswerText("file=" + pdf);
    layout->Print();
    printsvc::SetCurrentPrinter(std::move(virtualPrinter));
    const std::vector<testsupport::PdfWord> words = testsupport::PdfWords(pdf);
    ASSERT_FALSE(words.empty());
    EXPECT_EQ(words[0].pageWidth > words[0].pageHeight, other == printsvc::poLandscape);
    EXPECT_EQ(testsupport::PdfPageFaults(pdf), std::vector<std::string>{});
    dialogs.Clear();
  }
}

}  // namespace
}  // namespace sheetouttest
