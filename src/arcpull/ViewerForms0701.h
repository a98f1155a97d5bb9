#pragma once
// The report preview and chart windows of arcpull_0701, as far as the entry
// points need them; the reports and charts themselves are not built here.
// The viewer window is TFViewBaza.
#include <QWidget>
#include "arcpull/TFViewBaza.h"

// The report preview of the viewer.
class TFprView : public QWidget {
 public:
  explicit TFprView(QWidget* parent = nullptr);
};

// The chart window of the viewer.
class TFGraf : public QWidget {
 public:
  explicit TFGraf(QWidget* parent = nullptr);
};
