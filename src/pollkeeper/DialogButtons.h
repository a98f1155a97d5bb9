#pragma once
// The bottom panel every scheduler dialog has: OK, which runs the dialog's
// own handler (the handler closes the dialog when the values are taken), and
// Cancel, which changes nothing.
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <functional>

#include "platform/SafeCall.h"
#include "platform/StandardButton.h"

namespace pollkeeper {

// The line above the buttons that says why OK did not close the dialog.
inline QLabel* AddErrorLine(QDialog* dialog, QVBoxLayout* layout) {
  auto* error = new QLabel(dialog);
  error->setStyleSheet("color: #b00000");
  error->setWordWrap(true);
  layout->addWidget(error);
  return error;
}

// A value OK cannot take, said on the error line as
// `"<field>": <what it takes>: "<typed>"`; the field gets the focus.
inline void SayRefused(QLabel* error, QWidget* field, const char* label, const QString& takes, const QString& typed) {
  if (error) error->setText(QString("\"%1\": %2: \"%3\"").arg(QString::fromUtf8(label), takes, typed));
  if (field) field->setFocus();
}

inline void AddOkCancel(QDialog* dialog, QVBoxLayout* layout, QPushButton** ok, QPushButton** cancel,
                        std::function<void()> onOk) {
  auto* row = new QHBoxLayout();
  row->addStretch();
  *ok = new platform::TStandardButton(QDialogButtonBox::Ok, dialog);
  *cancel = new platform::TStandardButton(QDialogButtonBox::Cancel, dialog);
  (*ok)->setDefault(true);
  row->addWidget(*ok);
  row->addWidget(*cancel);
  layout->addLayout(row);
  QObject::connect(*ok, &QPushButton::clicked, dialog,
                   [onOk = std::move(onOk)] { platform::SafeCall("OK", onOk); });
  QObject::connect(*cancel, &QPushButton::clicked, dialog, &QDialog::reject);
}

}  // namespace pollkeeper
