#pragma once
// An edit with its own label above it (the label's caption is the
// control's text in a caption set; a long one wraps rather than widen the
// page).
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>

#include "components/FieldCaption.h"

namespace setupdesk {

class TLabeledEdit : public QWidget {
 public:
  TLabeledEdit(const QString& name, QWidget* parent) : QWidget(parent) {
    setObjectName(name);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    EditLabel = new TFieldCaption(QString(), this);
    Edit = new QLineEdit(this);
    box->addWidget(EditLabel);
    box->addWidget(Edit);
  }
  QLabel* EditLabel;
  QLineEdit* Edit;
};

}  // namespace setupdesk
