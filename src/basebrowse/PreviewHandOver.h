#pragma once
// What a print button of the viewer hands the report form: the page's grid,
// the module with a copy of its newest current-data block, the report type
// and the per-row values of the page's fill, arranged as the report type
// reads them.
class TFPreView0B01;
class TFViewBaza0B01;

namespace basebrowse {

// Fills the form's hand-over for a report type (ReportType0B01) from the
// viewer's last fill; false, with the form untouched, for a type outside
// 0..8 or a page whose table holds no record (nothing to print).
bool HandOverToPreview(TFViewBaza0B01& viewer, TFPreView0B01& form, int reportType);

// The print button: the hand-over, then the report in the library's form.
void PrintViewerPage(TFViewBaza0B01& viewer, int reportType);

}  // namespace basebrowse
