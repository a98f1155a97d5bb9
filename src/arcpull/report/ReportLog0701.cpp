// The log reports: the edit log, the alarm and event log and the user
// archive, one procedure with three sets of columns. Each lists the records
// of its table stamped within the period, one to a row, in table order,
// with no totals and no notes.
#include "arcpull/UnpackK470701.h"
#include "arcpull/PeriodWalk0701.h"
#include "arcpull/report/TFprView.h"

namespace {

struct TLogReport0701 {
  int Kind;       // report kind, record kind of Unpack and Masks
  int HeadRow1;   // Titles kind of the first title row
  int HeadRow2;   // of the second; -1 for none
  int Columns;
};

void PrintLogReport(TFprView& form, TVQCustomTable* table, uint32_t fromTime, uint32_t toTime,
                    const TLogReport0701& report) {
  ReportLayout0701 layout = form.StartLayout(report.Kind);
  form.UnpackedMasks = form.Unpacker->Masks(report.Kind);
  form.UnpackedTitles = form.Unpacker->Titles(report.HeadRow1);
  for (int c = 0; c < report.Columns; ++c) {
    layout.ColumnMasks.push_back(ReportLayout0701::At(form.UnpackedMasks, c));
    layout.HeadRow1.push_back(ReportLayout0701::At(form.UnpackedTitles, c));
  }
  if (report.HeadRow2 >= 0) {
    form.UnpackedTitles = form.Unpacker->Titles(report.HeadRow2);
    layout.HeadRow2.emplace();
    for (int c = 0; c < report.Columns; ++c) layout.HeadRow2->push_back(ReportLayout0701::At(form.UnpackedTitles, c));
  }
  layout.SetColumns(report.Columns, false);
  const printsvc::TTotalsPageRoom room = form.PageRoom(layout);

  int rows = 0;
  ForEachRecordInPeriod0701(table, fromTime, toTime, [&](int) {
    form.UnpackedValues = form.Unpacker->Unpack(table, report.Kind);
    for (int c = 0; c < report.Columns; ++c) layout.Cells[c].push_back(ReportLayout0701::At(form.UnpackedValues, c));
    ++rows;
  });
  form.PrintPages(layout, TFprView::PagePlan(room, rows));
}

}  // namespace

void TFprView::ReportEdit(TVQCustomTable* table, uint32_t fromTime, uint32_t toTime) {
  PrintLogReport(*this, table, fromTime, toTime, {prEdit, 4, -1, 4});
}

void TFprView::ReportEvent(TVQCustomTable* table, uint32_t fromTime, uint32_t toTime) {
  PrintLogReport(*this, table, fromTime, toTime, {prEvent, 5, -1, 6});
}

void TFprView::ReportUser(TVQCustomTable* table, uint32_t fromTime, uint32_t toTime) {
  PrintLogReport(*this, table, fromTime, toTime, {prUser, 61, 62, 5});
}
