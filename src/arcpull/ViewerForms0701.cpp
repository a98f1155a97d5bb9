/*
 * Builds a plain widget holding two edit fields, which as its children are deleted along with it.
 */
#include "arcpull/ViewerForms0701.h"

#include <QLineEdit>

TFprView::TFprView(QWidget* parent) : QWidget(parent) {
  setObjectName("FprView");
  MaskEdit1 = new QLineEdit(this);
  MaskEdit1->setObjectName("MaskEdit1");
  MaskEdit2 = new QLineEdit(this);
  MaskEdit2->setObjectName("MaskEdit2");
}

void TFprView::PreparePages() {}

void TFprView::Button1Click() {}
