#pragma once
// "Новая группа": the name of a new group, taken as the tree file will
// give it back (TreeText.h); a name the file cannot keep, an empty one (the
// tree would show a bare icon) and one another group has (letter case aside)
// are refused, naming the field.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <string>
#include <vector>

#include "netdesk/TDeskDialog.h"

namespace pollkeeper {

class TF_NG : public netdesk::TDeskDialog {
 public:
  explicit TF_NG(QWidget* parent = nullptr);
  void FormShow() override;
  void BitBtn1Click();

  QLineEdit* Edit1;
  QLabel* LError;  // why OK did not close the dialog
  QPushButton* BitBtn1;
  QPushButton* BitBtn2;
  std::string GroupName;  // set by OK; Edit1 keeps its text for the next use
  // The names the tree's groups have; set by the window before showing.
  std::vector<std::string> TakenNames;
};

}  // namespace pollkeeper
