/*
 * Shows the modal port-setup dialog and returns the chosen settings as table indices. LoadConfig
 * fills the boxes and remembers the starting values, the OK button collects the choice through
 * ChosenConfig, and ShowSetupVQRS232 hands it out after the dialog ends. The five boxes are
 * handled by number, in the order speed, data bits, stop bits, parity, flow control, which the box
 * arrays, kTableSize, TableText and Field must share.
 */
#include "link/serial/VQRS232_Setup.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <algorithm>
#include <memory>

#include "link/serial/VQCOMFlow_language.h"
#include "link/serial/VQComDrv.h"

// Set while ShowSetupVQRS232 runs its dialog and null again afterwards; it does not own the form.
TFPort_Setup* FPort_Setup = nullptr;

namespace {

QComboBox* MakeBox(QWidget* parent, int x, int y, int w, int h, const QStringList& items) {
  auto* box = new QComboBox(parent);
  box->setGeometry(x, y, w, h);
  // Editable, so that LoadConfig can show a value that has no entry in the list.
  box->setEditable(true);
  box->addItems(items);
  return box;
}

QLabel* MakeLabel(QWidget* parent, int x, int y, int w, int h, const char* name) {
  auto* l = new QLabel(QString::fromUtf8(name), parent);
  l->setGeometry(x, y, w, h);
  return l;
}

// Size of the table behind each box: speeds, data bits, stop bits, parity, flow.
constexpr int kTableSize[5] = {15, 5, 3, 5, 5};

// The index must already be within the box's table; LoadConfig clamps it before calling.
QString TableText(int box, int index) {
  switch (box) {
    case 0: return QString::number(TBaudValue[index]);
    case 1: return QString(QChar(DataBitsToChar(static_cast<TDataBits>(index))));
    case 2: return QString::fromStdString(StopBitsToStr(static_cast<TStopBits>(index)));
    case 3: return QString::fromStdString(ParityToStr(static_cast<TParity>(index)));
    default: {
      static const char* const kFlow[] = {"None", "CTS", "DTR", "Software", "Custom"};
      return kFlow[index];
    }
  }
}

int32_t* Field(TVQPortConfig& c, int box) {
  int32_t* f[5] = {&c.Speed, &c.DataBits, &c.StopBits, &c.Parity, &c.FlowControl};
  return f[box];
}

}  // namespace

TFPort_Setup::TFPort_Setup(QWidget* owner) : QDialog(owner) {
  setObjectName("FPort_Setup");
  setWindowTitle("FPort_Setup");
  setFixedSize(155, 323);
  QFont f("MS Sans Serif");
  f.setPixelSize(11);
  setFont(f);

  GB_PortDev = new QGroupBox("GB_PortDev", this);
  GB_PortDev->setGeometry(0, 0, 155, 282);
  Ed_PortDevName = new QLineEdit(GB_PortDev);
  Ed_PortDevName->setGeometry(8, 24, 140, 21);
  Ed_PortDevName->setReadOnly(true);
  {
    // The name is shown, not edited: the field takes the active-border grey.
    QPalette pal = Ed_PortDevName->palette();
    pal.setColor(QPalette::Base, QColor(180, 180, 180));
    Ed_PortDevName->setPalette(pal);
  }
  Lb_Speed = MakeLabel(GB_PortDev, 8, 53, 49, 13, "Lb_Speed");
  CB_Speed = MakeBox(GB_PortDev, 8, 69, 141, 21,
                     {"110", "300", "600", "1200", "2400", "4800", "9600", "14400", "19200",
                      "38400", "56000", "57600", "115200", "128000", "256000"});
  Lb_DataBits = MakeLabel(GB_PortDev, 7, 101, 58, 13, "Lb_DataBits");
  CB_DataBits = MakeBox(GB_PortDev, 8, 117, 141, 21, {"4", "5", "6", "7", "8"});
  Lb_StopBits = MakeLabel(GB_PortDev, 8, 149, 57, 13, "Lb_StopBits");
  CB_StopBits = MakeBox(GB_PortDev, 8, 165, 141, 21, {"1", "1.5", "2"});
  Lb_Parity = MakeLabel(GB_PortDev, 8, 190, 44, 13, "Lb_Parity");
  // The list has three entries while the parity table has five. Indices 3 and 4 are therefore
  // shown as plain text by LoadConfig.
  CB_Parity = MakeBox(GB_PortDev, 8, 205, 140, 21, {"None", "Odd", "Even"});
  Lb_FlowControl = MakeLabel(GB_PortDev, 8, 232, 73, 13, "Lb_FlowControl");
  CB_FlowControl =
      MakeBox(GB_PortDev, 8, 248, 140, 21, {"None", "CTS", "DTR", "Software", "Custom"});

  Panel1 = new QWidget(this);
  Panel1->setGeometry(0, 282, 155, 41);
  BitBtn2 = new QPushButton("OK", Panel1);
  BitBtn2->setGeometry(8, 8, 67, 25);
  BitBtn2->setDefault(true);
  BitBtn1 = new QPushButton("Cancel", Panel1);
  BitBtn1->setGeometry(80, 8, 69, 25);
  connect(BitBtn2, &QPushButton::clicked, this, [this] {
    // The choice is stored before done ends the dialog, because the caller reads PortConfig once
    // exec returns.
    PortConfig = ChosenConfig();
    done(1);  // mrOk
  });
  connect(BitBtn1, &QPushButton::clicked, this, [this] { done(2); });  // mrCancel
}

void TFPort_Setup::LoadConfig(const TVQPortConfig& config) {
  QComboBox* boxes[5] = {CB_Speed, CB_DataBits, CB_StopBits, CB_Parity, CB_FlowControl};
  TVQPortConfig c = config;
  for (int b = 0; b < 5; ++b) {
    int32_t& i = *Field(c, b);
    i = std::clamp<int32_t>(i, 0, kTableSize[b] - 1);
    // The list may be shorter than the table. Parity 3 passes the clamp to 0..4 but not count() =
    // 3, so it takes the text branch.
    if (i < boxes[b]->count()) {
      boxes[b]->setCurrentIndex(i);
      boxes[b]->setEditText(boxes[b]->itemText(i));
    } else {
      // The selection is cleared first, since changing the index also changes the edit text and
      // would wipe a text set earlier.
      boxes[b]->setCurrentIndex(-1);
      boxes[b]->setEditText(TableText(b, i));
    }
  }
  // Keeps the clamped values, which ChosenConfig falls back on for a box whose text matches no
  // entry.
  start_ = c;
}

// Goes by the text in each box, not the current index, so typed values count too. Typing "9600"
// gives speed index 6; "12345" is not in the list and leaves the starting speed.
TVQPortConfig TFPort_Setup::ChosenConfig() const {
  const QComboBox* boxes[5] = {CB_Speed, CB_DataBits, CB_StopBits, CB_Parity, CB_FlowControl};
  TVQPortConfig c = start_;
  for (int b = 0; b < 5; ++b) {
    int i = boxes[b]->findText(boxes[b]->currentText(), Qt::MatchFixedString);
    // MatchFixedString ignores case, so this second comparison demands the exact spelling: "none"
    // finds "None" but is not accepted, and the starting value stays.
    if (i >= 0 && boxes[b]->itemText(i) == boxes[b]->currentText()) *Field(c, b) = i;
  }
  return c;
}

// Replaces the constructor's placeholder captions with the message texts. It runs from showEvent,
// so the texts are fetched anew when the dialog is shown.
void TFPort_Setup::FormShow() {
  Lb_Speed->setText(QString::fromUtf8(GetVQMespChar(vqMesSpeed)));
  Lb_DataBits->setText(QString::fromUtf8(GetVQMespChar(vqMesDataBits)));
  Lb_StopBits->setText(QString::fromUtf8(GetVQMespChar(vqMesStopBits)));
  Lb_Parity->setText(QString::fromUtf8(GetVQMespChar(vqMesParity)));
  Lb_FlowControl->setText(QString::fromUtf8(GetVQMespChar(vqMesFlowControl)));
}

void TFPort_Setup::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  FormShow();
}

std::optional<TVQPortConfig> ShowSetupVQRS232(const char* devName, const TVQPortConfig* config) {
  auto form = std::make_unique<TFPort_Setup>();
  FPort_Setup = form.get();
  form->Ed_PortDevName->setText(QString::fromUtf8(devName ? devName : ""));
  form->LoadConfig(config ? *config : TVQPortConfig{});
  int result = form->exec();
  std::optional<TVQPortConfig> chosen;
  // Result 1 comes from the OK button. Cancel gives 2 and Escape gives 0, and both leave the
  // return value empty.
  if (result == 1) chosen = form->PortConfig;
  FPort_Setup = nullptr;
  return chosen;
}
