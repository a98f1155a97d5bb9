/*
 * Sets up a report run from end to end: archive rows go into a folder, a table opened over it
 * feeds the form, and the resulting pages land in the recorder while the job lands on a virtual
 * printer. The form holds plain pointers to the recorder, catalogue, registry file and table, all
 * owned by the fixture. A test appends rows, opens the table and then prints. Page capacity is
 * measured separately, on an empty layout, so that tests can derive row counts instead of fixing
 * them.
 */
#include "arcpull/ReportFormFixture.h"

#include <QCheckBox>
#include <QDir>
#include <algorithm>

#include "arcpull/ViewerRecords.h"
#include "arcpull/report/ReportHeader0701.h"
#include "support/DialogRecorder.h"
#include "support/Pdf.h"

namespace arcpulltest {

uint32_t ReportSec(int year, int month, int day, int hour, int minute) { return Sec(year, month, day, hour, minute); }

uint32_t ReportPT(uint32_t pressure, const std::optional<int>& celsiusHundredths) {
  return PT(pressure, celsiusHundredths);
}

ReportFormFixture::ReportFormFixture() {
  folder = root.Path();
  fixtures::WriteReestr0701(folder, "70101");
  reestr = std::make_unique<platform::TIniFile>(folder + "/K47Reestr.ini");
  catalogue.SetLanguage(1);
  auto printer = std::make_unique<printsvc::TVirtualPrintDevice>(600);
  // Taken before the move below hands ownership away; it stays valid only while this device is the
  // current printer.
  printer_ = printer.get();
  previousPrinter_ = printsvc::SetCurrentPrinter(std::move(printer));
  form = std::make_unique<TFprView>();
  form->PageRecorder = &recorder;
  form->Langvige = &catalogue;
  form->ReestrIni = reestr.get();
  form->PmaxText = "1.6000";
  form->ContractHourText = "10";
  testsupport::DialogRecorder::Instance().Clear();
}

ReportFormFixture::~ReportFormFixture() {
  // The form goes first because it points at the recorder, which is declared after it and would
  // otherwise be destroyed before it.
  form.reset();
  table.SetActive(false);
  printsvc::SetCurrentPrinter(std::move(previousPrinter_));
}

void ReportFormFixture::FreshFolder(int run) {
  folder = root.Path() + "/" + std::to_string(run);
  QDir().mkpath(QString::fromStdString(folder));
  fixtures::WriteReestr0701(folder, "70101");
  reestr = std::make_unique<platform::TIniFile>(folder + "/K47Reestr.ini");
  // The assignment above destroyed the old registry file, so the form must be pointed at the new
  // one. The table is not reopened here: append and open again before printing.
  form->ReestrIni = reestr.get();
  recorder.Clear();
}

void ReportFormFixture::ExpectPagesAboveTheBottomMargin() const {
  const int h = recorder.TextHeight("0");
  const int bottom = TFprView::kPageHeight - kReportMarginBottom0701;
  for (const RecordedPage& page : Pages()) {
    EXPECT_NE(page.Find(kSignatureLine0701), nullptr);
    // Y is the top of a text, so its height is added to get the lower edge.
    for (const RecordedText& t : page.Texts) EXPECT_LE(t.Y + h, bottom) << t.Text;
    for (const RecordedLine& l : page.Lines) EXPECT_LE(std::max(l.Y1, l.Y2), bottom);
  }
}

void ReportFormFixture::Append(fixtures::TTable0701 t, const std::vector<fixtures::TimedRecord0701>& rows) {
  // A failed assertion leaves only this helper; the calling test runs on.
  ASSERT_TRUE(fixtures::AppendRows0701(folder, t, rows));
}

void ReportFormFixture::SetReestr(const std::string& key, const std::string& value) {
  reestr->WriteString("DeviceInfo", key, value);
}

TVQCustomTable& ReportFormFixture::Open(fixtures::TTable0701 t) {
  // Closed first, since a test may open several tables or folders in turn through this one object.
  table.SetActive(false);
  table.SetPath(folder);
  table.SetTableName(ArchiveTables0701::TableName(t));
  table.ReadOnly = true;
  table.SetActive(true);
  EXPECT_TRUE(table.GetActive());
  return table;
}

void ReportFormFixture::Print(int kind, const std::string& fromText, const std::string& toText,
                              const std::string& answer) {
  form->Table = &table;
  form->ReportKind = kind;
  form->SetPeriodTexts(fromText, toText);
  form->PreparePages();
  // Queued before the click, because the dialog is asked for during it.
  testsupport::DialogRecorder::Instance().AnswerText(answer);
  form->Button1Click();
}

void ReportFormFixture::PrintToFile(int kind, const std::string& fromText, const std::string& toText,
                                   const std::string& path) {
  form->CheckBox1->setChecked(true);
  // Answers are queued in the order the dialogs come: print first, then save.
  testsupport::DialogRecorder::Instance().AnswerText("ok");
  testsupport::DialogRecorder::Instance().AnswerText(path);
  form->Table = &table;
  form->ReportKind = kind;
  form->SetPeriodTexts(fromText, toText);
  form->PreparePages();
  form->Button1Click();
}

namespace {

ReportLayout0701 Probe(const TFprView& form, int kind, int columns, bool headRow2, bool totals, bool notes) {
  ReportLayout0701 probe = form.StartLayout(kind);
  probe.ColumnMasks.assign(static_cast<size_t>(columns), "0");
  probe.HeadRow1.assign(static_cast<size_t>(columns), "");
  if (headRow2) probe.HeadRow2 = probe.HeadRow1;
  probe.SetColumns(columns, totals);
  // Engaged but empty: the presence of notes is enough to reserve their height.
  if (notes) probe.PageNotes.emplace();
  return probe;
}

}  // namespace

int ReportFormFixture::RowsOfAPage(int kind, int columns, bool headRow2, bool totals, bool notes) const {
  // With totals and notes, a result of r means r rows fill one page and r + 1 rows give pages of r
  // and 1.
  return form->PageRoom(Probe(*form, kind, columns, headRow2, totals, notes)).OneTotals;
}

printsvc::TTotalsPageRoom ReportFormFixture::RoomOfAPageIn(const QFont& font, int kind, int columns, bool headRow2,
                                                           bool totals, bool notes) const {
  return ReportPageRoom0701(Probe(*form, kind, columns, headRow2, totals, notes), TReportSurface0701(font));
}

std::string PdfText(const std::string& pdf) { return testsupport::PdfText(pdf); }

// A negative count, given on failure, becomes 0.
int PdfPages(const std::string& pdf) { return std::max(0, testsupport::PdfPageCount(pdf)); }

}  // namespace arcpulltest
