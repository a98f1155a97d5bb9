#pragma once
// The settings dialog of the first start (and of Resetting): language,
// the four folders, the ports to open, the default viewing period and the
// answer time-out of the device search.
#include <string>
#include <vector>

#include "netdesk/TDeskDialog.h"

class QRadioButton;
class QLineEdit;
class QLabel;
class QGroupBox;
class TVQCheckListDevicePresence;
class QPushButton;
class TEDAdd;

namespace netdesk {

struct TPortChoice {
  std::string Name;
  bool Ticked = false;
};

class TFR80MSetup : public TDeskDialog {
 public:
  explicit TFR80MSetup(QWidget* parent = nullptr);

  void FormShow() override;
  void ApplyLanguage();
  void RadioButton1Click();
  void RadioButton2Click();
  void RadioButton3Click();

  // What the main window takes on OK.
  std::vector<TPortChoice> PortChoices() const;
  int PeriodChoice() const;  // 0 all, 1 previous month, 2 current month
  // The time-out box as a number; an empty or unreadable box gives the
  // default rather than failing the whole start-up.
  int SearchTimeOut() const;

  // OK: the folders must be texts the settings file can hold; otherwise the
  // operator is told and the dialog stays open.
  void accept() override;

  QRadioButton* RadioButton1;
  QRadioButton* RadioButton2;
  QRadioButton* RadioButton3;
  QGroupBox* GroupBox1;
  QGroupBox* GroupBox2;
  QGroupBox* GroupBox3;
  QGroupBox* GroupBox4;
  QGroupBox* GBTimeOut;
  QLineEdit* Edit1;
  QLineEdit* Edit2;
  QLineEdit* Edit3;
  QLineEdit* Edit4;
  QLabel* Label1;
  QLabel* Label2;
  QLabel* Label3;
  QLabel* Label4;
  TVQCheckListDevicePresence* VQCheckListDevicePresence1;
  QRadioButton* RadioButton4;
  QRadioButton* RadioButton5;
  QRadioButton* RadioButton6;
  TEDAdd* EDAdd1;
  QPushButton* BitBtn2;  // OK
  QPushButton* BitBtn1;  // Cancel

 private:
  void SetLanguage(int index);
};

}  // namespace netdesk
