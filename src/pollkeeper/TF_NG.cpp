#include "pollkeeper/TF_NG.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "pollkeeper/DialogButtons.h"

namespace pollkeeper {

TF_NG::TF_NG(QWidget* parent) : TDeskDialog(parent) {
  setWindowTitle("Новая группа");
  auto* box = new QGroupBox("Наименование группы", this);
  Edit1 = new QLineEdit(box);
  (new QVBoxLayout(box))->addWidget(Edit1);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(box);
  AddOkCancel(this, layout, &BitBtn1, &BitBtn2, [this] { BitBtn1Click(); });
}

void TF_NG::BitBtn1Click() {
  GroupName = Edit1->text().toStdString();
  accept();
}

}  // namespace pollkeeper
