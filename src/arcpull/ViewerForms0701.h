#pragma once
// The report preview of arcpull_0701, as far as the entry points need it;
// the reports themselves are not built here. The viewer window is
// TFViewBaza, the chart window TFGraf.
#include <QWidget>
#include "arcpull/TFGraf.h"
#include "arcpull/TFViewBaza.h"

// The report preview of the viewer.
class TFprView : public QWidget {
 public:
  explicit TFprView(QWidget* parent = nullptr);
};
