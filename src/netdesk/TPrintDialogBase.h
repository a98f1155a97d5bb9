#pragma once
// What the two print dialogs share: the archive and period combos, the date
// picker, the spin of months or days, the OK button, the remembered choices
// and the period rule that turns them into the request record.
#include <QDate>
#include <functional>
#include <initializer_list>

#include "netdesk/PrintPeriod.h"
#include "netdesk/TDeskDialog.h"
#include "registry/LibraryContracts.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QSpinBox;

namespace netdesk {

class TPrintDialogBase : public TDeskDialog {
 public:
  explicit TPrintDialogBase(QWidget* parent);

  QLabel* Label1;
  QLabel* Label2;
  QLabel* Label3;
  QLabel* Label4;
  QComboBox* CBArhivtype;
  QComboBox* CBPrinttype;
  QDateEdit* DateTimePicker2;
  QSpinBox* CS_DM;
  QPushButton* Button1;

  int ArchiveIndex = 0;
  int PeriodIndex = 0;
  int SpinValue = 0;
  int SpinMin = 0;
  int SpinMax = 0;
  // The period built by the last OK (the day after the period as End).
  TPrintPeriod Period;
  // The request the main window hands to the printing library.
  TPrintSelection Selection;

  // Today's date; tests fix it.
  std::function<QDate()> Today = [] { return QDate::currentDate(); };

  TYmd PickerDate() const;
  void SetPickerDate(const QDate& d);
  void SetSpin(int value, int min, int max);
  int PeriodKind() const;

 protected:
  // Texts common to both dialogs, and the process-wide formats the dialogs
  // set each time they are shown.
  void ApplyCommonTexts();
  void ShowLabel4();
  // Spin for a number of days from the picked date: 1, limits 1 .. days left
  // in the month (0 .. 1 when only the picked day is left).
  void SpinForDays();
  // Selects the remembered combo indexes without running change handlers.
  void SelectRemembered();
  // Keeps the indexes and the spin state, builds Period.
  void KeepChoices(bool contractFromFirst);
  // True when the spin box holds a value of its range; otherwise a box
  // names the field (Label4) and what it takes.
  bool SpinTaken();
  // One column: the shared controls, then `extra`, then the OK button,
  // whose click runs `ok`.
  void LayOut(std::initializer_list<QWidget*> extra, std::function<void()> ok);
  void OnArchiveChanged(std::function<void()> fn);
  void OnPeriodChanged(std::function<void()> fn);
  void OnDateChanged(std::function<void()> fn);
  void OnSpinChanged(std::function<void()> fn);
};

}  // namespace netdesk
