#pragma once
// The windows of arcpull_0701's viewer, as the entry points hold them: the
// viewer TFViewBaza, the report form TFprView and the chart window TFGraf.
#include "arcpull/TFGraf.h"
#include "arcpull/TFViewBaza.h"
#include "arcpull/report/TFprView.h"
