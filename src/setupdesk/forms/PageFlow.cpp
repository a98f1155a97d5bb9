/*
 * Builds a page as one three-column grid inside a resizable scroll area and fills it left to
 * right: Add advances a row and column cursor that Next moves to the start of the following row.
 */
#include "setupdesk/forms/PageFlow.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace setupdesk {

TPageFlow::TPageFlow(QWidget* page) {
  auto* outer = new QVBoxLayout(page);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* scroll = new QScrollArea(page);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  auto* inner = new QWidget(scroll);
  grid_ = new QGridLayout(inner);
  scroll->setWidget(inner);
  outer->addWidget(scroll);
  parent_ = inner;
}

void TPageFlow::Add(QWidget* w, int span) {
  // At column 2 a span of 2 gives 4 > 3 and starts a new row; a span of 3 fits only at column 0.
  if (column_ + span > 3) Next();
  grid_->addWidget(w, row_, column_, 1, span);
  column_ += span;
}

void TPageFlow::Next() {
  ++row_;
  column_ = 0;
}

QPushButton* NamedButton(const char* name, const QString& caption, QWidget* parent) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(name);
  return b;
}

QLineEdit* NamedEdit(const char* name, const QString& text, QWidget* parent) {
  auto* e = new QLineEdit(text, parent);
  e->setObjectName(name);
  return e;
}

}  // namespace setupdesk
