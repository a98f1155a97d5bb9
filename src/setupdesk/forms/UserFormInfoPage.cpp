// The additional page: the corrector's diagnostics, the mode check boxes in
// their group box and the 60-second log's buttons.
#include <QCheckBox>
#include <QGroupBox>
#include <QVBoxLayout>

#include "setupdesk/forms/CaptionSets.h"
#include "setupdesk/forms/ListedControls.h"
#include "setupdesk/forms/PageArrangement.h"
#include "setupdesk/forms/PageFlow.h"
#include "setupdesk/forms/UserForm.h"

namespace setupdesk {

namespace {
// The design captions of the mode boxes without a caption handler.
struct FixedModeBox {
  int bit;
  const char* caption;
};
constexpr FixedModeBox kFixedModeBoxes[] = {{0, "Режим расчета С"}, {12, "ADC - не включать"}, {13, "System"}};
}  // namespace

void TUserForm::CreateInfoPage(TPageFlow& flow) {
  CreateListedControls(*this, "TSInfo", &flow, flow.Parent());
  // Mode check boxes in their group box.
  auto* modeGroup = findChild<QGroupBox*>("adv_control_text");
  auto* modeLayout = new QVBoxLayout(modeGroup);
  for (int bit = 0; bit < 16; ++bit) {
    if (bit == 5) continue;
    auto* box = new QCheckBox(modeGroup);
    box->setObjectName(QString("adv_bit0x%1").arg(1u << bit, 0, 16));
    modeLayout->addWidget(box);
    ModeBox[bit] = box;
  }
  for (const FixedModeBox& f : kFixedModeBoxes) ModeBox[f.bit]->setText(QString::fromUtf8(f.caption));
  ModeBox[0]->setEnabled(false);
  ModeBox[12]->hide();
  ModeBox[13]->hide();
  ModeBox[13]->setEnabled(false);
  ArrangePage(flow.Parent(), InfoPageSections());
  ModeBox[14]->hide();
  ModeBox[15]->hide();
  // The form's own captions: Russian, unchecked.
  for (int row = 0; row < kModeRows; ++row) {
    int bit = 0;
    while ((1u << bit) != kModeRowBits[row]) ++bit;
    ModeBox[bit]->setText(QString::fromUtf8(ModeCaptions[row * 3 + 1]) + QString::fromUtf8(kModeOffSuffix[1]));
  }
}

}  // namespace setupdesk
