/*
 * Fills a list widget with one checkable row per device name and maps row numbers to check marks.
 */
#include "link/serial/VQCheckListDevicePresence.h"

TVQCheckListDevicePresence::TVQCheckListDevicePresence(QWidget* parent)
    : QListWidget(parent), FExistsDevName(std::make_unique<TVQExistsDevName>()) {}

TVQCheckListDevicePresence::~TVQCheckListDevicePresence() = default;

void TVQCheckListDevicePresence::UpDateList(const std::string& kind) {
  // Marks go with the old rows, so they must be set again after a refill.
  clear();
  for (const auto& name : *FExistsDevName->GetDevisesNames(kind)) {
    auto* item = new QListWidgetItem(QString::fromStdString(name), this);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
  }
}

bool TVQCheckListDevicePresence::Checked(int index) const {
  // item() gives null for a row out of range, which reads as unchecked.
  auto* it = item(index);
  return it && it->checkState() == Qt::Checked;
}

void TVQCheckListDevicePresence::SetChecked(int index, bool on) {
  if (auto* it = item(index)) it->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}
