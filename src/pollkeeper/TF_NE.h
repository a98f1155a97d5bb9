#pragma once
// "Новый элемент": the name of a new element and the device's
// DeviceReestr.ini it is made from. OK stays off until a file is chosen: an
// element made from no file would have no section, port or time-outs. The
// name is taken as the tree file will give it back (TreeText.h). A file
// that Refusal refuses (a device the tree already holds) is not taken: the
// dialog stays open and says why.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <functional>
#include <string>

#include "netdesk/TDeskDialog.h"

namespace pollkeeper {

class TF_NE : public netdesk::TDeskDialog {
 public:
  explicit TF_NE(QWidget* parent = nullptr);
  void FormShow() override;
  void SpeedButton1Click();
  void BitBtn1Click();

  QLineEdit* Edit1;
  QLineEdit* Edit2;  // read-only: the chosen file
  QToolButton* SpeedButton1;
  QLabel* LError;  // why OK did not close the dialog
  QPushButton* BitBtn1;
  QPushButton* BitBtn2;
  std::string StartFolder;  // where the file dialog opens (the database folder)
  std::string ConfigFile;   // set by OK
  std::string ElementName;  // set by OK
  // Why the chosen file cannot make an element (empty: it can); set by the
  // window before the dialog is shown.
  std::function<std::string(const std::string& configFile)> Refusal;

 private:
  void UpdateOk();
};

}  // namespace pollkeeper
