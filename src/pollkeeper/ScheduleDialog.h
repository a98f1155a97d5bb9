#pragma once
// The layout F_ES (one element) and F_GS (every element of a group) share:
// port, telephone, address, the six archive kinds, the schedule and the
// times. OK checks every field before it takes any: a field whose value the
// scheduler cannot use (a number not in decimal or out of its range, an
// empty port, a telephone number that is no dial string, a schedule date
// before today) or a text the tree file cannot keep (TreeText.h) is named in
// the dialog with what it takes, and the dialog stays open with nothing
// taken.
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <array>
#include <string>

#include "netdesk/TDeskDialog.h"

namespace pollkeeper {

class TVQ_Componentry;

class TScheduleDialog : public netdesk::TDeskDialog {
 public:
  explicit TScheduleDialog(QWidget* parent = nullptr);

  // The six read flags in item order, and back.
  std::array<int32_t, 6> ReadFlags() const;
  void SetReadFlags(const std::array<int32_t, 6>& flags);
  // The schedule controls into an element (Auto and, when checked, the rest).
  void ApplySchedule(TVQ_Componentry& e) const;

  QComboBox* ComboBox1;
  QLineEdit* LabeledEdit1;  // telephone
  QLineEdit* LabeledEdit2;  // network address
  QListWidget* CheckListReadLog;
  QCheckBox* CheckBox1;
  QGroupBox* GroupBox2;
  QDateEdit* DateTimePicker1;
  QSpinBox* CSpinEdit1;
  QSpinBox* CSpinEdit2;
  QRadioButton* RadioButton1;
  QRadioButton* RadioButton2;
  QGroupBox* GroupBox3;
  QLineEdit* LabeledEdit3;  // modem wait, seconds
  QLineEdit* LabeledEdit4;  // attempts
  QLineEdit* LabeledEdit5;  // update wait, seconds
  QLabel* LError;           // why OK did not close the dialog
  QPushButton* BitBtn1;
  QPushButton* BitBtn2;

 protected:
  virtual void BitBtn1Click() = 0;
  // A field's decimal whole number from least to most; false (LError
  // naming the field and what it takes) for anything else, hex included.
  bool Field(QLineEdit* edit, const char* label, int32_t least, int32_t most, int32_t* out);
  // The port name as the tree keeps it; false for none.
  bool Port(std::string* out);
  // With the schedule on, the date must be today or later, unless it is
  // `kept`, the date the element already has.
  bool Date(const QDate& kept);
  // Names the field, what it takes and what was typed in LError; false.
  bool Refuse(QWidget* field, const char* label, const QString& takes, const QString& typed);
  // The telephone as the tree keeps it, when it may follow "ATD"; false
  // (LError naming the character and what a number holds) when not.
  bool Telephone(std::string* out);
  // Fields F_GS does not take.
  void DisableElementFields();
};

std::array<int32_t, 6> ReadFlagsOf(const TVQ_Componentry& e);
void SetReadFlagsOf(TVQ_Componentry& e, const std::array<int32_t, 6>& flags);

}  // namespace pollkeeper
