#include "pollkeeper/TF_NG.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "pollkeeper/DialogButtons.h"
#include "pollkeeper/TreeText.h"

namespace pollkeeper {

TF_NG::TF_NG(QWidget* parent) : TDeskDialog(parent) {
  setWindowTitle("Новая группа");
  auto* box = new QGroupBox("Наименование группы", this);
  Edit1 = new QLineEdit(box);
  (new QVBoxLayout(box))->addWidget(Edit1);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(box);
  LError = AddErrorLine(this, layout);
  AddOkCancel(this, layout, &BitBtn1, &BitBtn2, [this] { BitBtn1Click(); });
}

void TF_NG::FormShow() { LError->clear(); }

void TF_NG::BitBtn1Click() {
  LError->clear();
  if (!TakeTreeText(Edit1, "Наименование группы", LError, &GroupName)) return;
  accept();
}

}  // namespace pollkeeper
