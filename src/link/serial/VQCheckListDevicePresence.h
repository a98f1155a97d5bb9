#pragma once
// A check list of the device names of one kind (the settings form shows the
// COM ports with it). Check marks start cleared; the owner form sets them.
#include <QListWidget>
#include <memory>
#include <string>

#include "link/serial/VQExistsDevName.h"

class TVQCheckListDevicePresence : public QListWidget {
 public:
  explicit TVQCheckListDevicePresence(QWidget* parent = nullptr);
  ~TVQCheckListDevicePresence() override;

  void UpDateList(const std::string& kind);
  TVQExistsDevName* ExistsDevName() { return FExistsDevName.get(); }
  bool Checked(int index) const;
  void SetChecked(int index, bool on);

 private:
  std::unique_ptr<TVQExistsDevName> FExistsDevName;
};
