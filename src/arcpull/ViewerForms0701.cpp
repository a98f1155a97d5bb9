#include "arcpull/ViewerForms0701.h"

#include <QFont>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "arcpull/UnpackK470701.h"

TFViewBaza::TFViewBaza(QWidget* parent) : QWidget(parent) {
  setObjectName("FViewBaza");
  setWindowTitle("K47");
  auto* layout = new QVBoxLayout(this);
  adv_AllDataText = new QPlainTextEdit(this);
  adv_AllDataText->setObjectName("adv_AllDataText");
  adv_AllDataText->setReadOnly(true);
  adv_AllDataText->setLineWrapMode(QPlainTextEdit::NoWrap);
  adv_AllDataText->setFont(QFont("Lucida Console"));
  layout->addWidget(adv_AllDataText);
}

TFViewBaza::~TFViewBaza() {
  if (tablesOpen_) SetDeviceSheetSink({});
}

void TFViewBaza::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  tablesOpen_ = true;
  // The device sheet of each decoded Current row replaces the page's lines.
  SetDeviceSheetSink([this](const std::vector<std::string>& lines) {
    adv_AllDataText->clear();
    for (const std::string& line : lines) adv_AllDataText->appendPlainText(QString::fromStdString(line));
  });
}

void TFViewBaza::closeEvent(QCloseEvent* event) {
  tablesOpen_ = false;
  SetDeviceSheetSink({});
  QWidget::closeEvent(event);
}

void TFViewBaza::hideEvent(QHideEvent* event) {
  tablesOpen_ = false;
  QWidget::hideEvent(event);
}

TFprView::TFprView(QWidget* parent) : QWidget(parent) { setObjectName("FprView"); }

TFGraf::TFGraf(QWidget* parent) : QWidget(parent) { setObjectName("FGraf"); }
