// The device sheet report of the Current tab: the reading chosen in the
// reading list, or the newest when none is chosen, printed by the report
// form under the common header of the viewer's period.
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

#include "arcpull/TFViewBaza.h"
#include "arcpull/report/ReportLayout0701.h"
#include "components/VQStringGrid.h"
#include "platform/SafeCall.h"

void TFViewBaza::BuildSheetReportCommand() {
  SheetReportButton = new QPushButton(TabPanels[5]);
  SheetReportButton->setObjectName("SheetReportButton");
  auto* row = static_cast<QHBoxLayout*>(TabPanels[5]->layout());
  row->insertWidget(row->count() > 0 ? row->count() - 1 : 0, SheetReportButton);
  connect(SheetReportButton, &QPushButton::clicked, this,
          [this] { platform::SafeCall("PrintSheetReport", [this] { PrintSheetReport(); }); });
}

void TFViewBaza::PrintSheetReport() {
  if (!PrintReport) return;
  TReportHandOver0701 order;
  order.ReportKind = prCurrent;
  order.Langvige = Langvige;
  order.Table = &tables_[ArchiveTables0701::TTable0701::Current];
  order.PmaxText = PmaxText;
  order.ContractHourText = ContractHourText;
  order.ReestrIni = ReestrIni.get();
  // The sheet has no period of its own: the header shows the Day tab's.
  order.StartText = StartFields[0]->text().toStdString();
  order.EndText = EndFields[0]->text().toStdString();
  // Row r of the reading list is record r - 1 of the Current table.
  const int row = StringGrid1->currentRow();
  order.SheetRecord = row >= 1 ? row - 1 : -1;
  PrintReport(order);
}
