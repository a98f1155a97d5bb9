// Report kinds whose routines are not built yet print nothing. Each moves
// to a file of its own when it is built.
#include "arcpull/report/TFprView.h"

void TFprView::ReportEdit(TVQCustomTable*, uint32_t, uint32_t) {}
void TFprView::ReportEvent(TVQCustomTable*, uint32_t, uint32_t) {}
void TFprView::ReportUser(TVQCustomTable*, uint32_t, uint32_t) {}
void TFprView::ReportDayEvents(TVQCustomTable*, uint32_t, uint32_t) {}
