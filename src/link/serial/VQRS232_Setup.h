#pragma once
// The port-setup dialog: speed, data bits, stop bits, parity and flow
// control of one port. ShowSetupVQRS232 runs it modally; while it runs the
// form is in FPort_Setup (tests reach it there, e.g. from a
// QTimer::singleShot, and press BitBtn2 or BitBtn1).
#include <QDialog>
#include <cstdint>
#include <optional>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// The choice: indices into TBaudValue and the ordinals of TDataBits,
// TStopBits, TParity and TFlowControl.
struct TVQPortConfig {
  int32_t Speed = 6;
  int32_t DataBits = 4;
  int32_t StopBits = 0;
  int32_t Parity = 0;
  int32_t FlowControl = 0;
  bool operator==(const TVQPortConfig&) const = default;
};

class TFPort_Setup : public QDialog {
 public:
  explicit TFPort_Setup(QWidget* owner = nullptr);

  // Selects each box's item at the config's index. An index the list does
  // not offer (parity Mark or Space, or one out of range) is shown as the
  // table's text, and handed back unchanged when the box is left alone.
  void LoadConfig(const TVQPortConfig& config);
  // The five indices as chosen; a box whose text matches none of its items
  // keeps its starting index, so every index stays inside its table.
  TVQPortConfig ChosenConfig() const;

  void FormShow();

  QGroupBox* GB_PortDev;
  QLineEdit* Ed_PortDevName;
  QLabel* Lb_Speed;
  QComboBox* CB_Speed;
  QLabel* Lb_DataBits;
  QComboBox* CB_DataBits;
  QLabel* Lb_StopBits;
  QComboBox* CB_StopBits;
  QLabel* Lb_Parity;
  QComboBox* CB_Parity;
  QLabel* Lb_FlowControl;
  QComboBox* CB_FlowControl;
  QWidget* Panel1;
  QPushButton* BitBtn2;  // OK
  QPushButton* BitBtn1;  // Cancel
  TVQPortConfig PortConfig;

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  TVQPortConfig start_;
};

// The form while the dialog runs, else null.
extern TFPort_Setup* FPort_Setup;

// Shows the dialog for devName starting from *config (required); the chosen
// indices on OK, nothing on Cancel.
std::optional<TVQPortConfig> ShowSetupVQRS232(const char* devName, const TVQPortConfig* config);
