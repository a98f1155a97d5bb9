/*
 * Sets text by property name, whatever the widget's class.
 */
#include "link/protocol/StatusText.h"

#include <QString>
#include <QVariant>
#include <QWidget>

namespace devlink {

void ShowStatusText(QWidget* control, const std::string& utf8) {
  if (!control) return;
  // An undeclared "text" merely becomes a dynamic property.
  control->setProperty("text", QString::fromStdString(utf8));
}

}  // namespace devlink
