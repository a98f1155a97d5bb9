#pragma once
// The archive viewer, report preview and chart windows of arcpull_0701, as
// far as the reader and the entry points need them: the viewer's folder,
// catalogue and status control, whether it holds the tables (from its show
// until its close), and its text page, which receives the device sheet. The
// pages, reports and charts themselves are not built here.
#include <QWidget>
#include <string>

#include "registry/LibraryContracts.h"

class QPlainTextEdit;

class TFViewBaza : public QWidget {
 public:
  explicit TFViewBaza(QWidget* parent = nullptr);
  ~TFViewBaza() override;

  std::string BasePath;
  TLangvige* Langvige = nullptr;
  TLabel* StatusLabel = nullptr;
  // The Current page's text: the device sheet of the row shown.
  QPlainTextEdit* adv_AllDataText = nullptr;

  // The viewer's tables are open while it is shown; a read waits for its close.
  bool TablesOpen() const { return tablesOpen_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  bool tablesOpen_ = false;
};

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
