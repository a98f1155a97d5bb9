/*
 * Collects a name and a configuration file for a new element and hands them over in ElementName
 * and ConfigFile, which are set only when every check has passed. The file button fills Edit2,
 * whose text decides whether OK is enabled. On OK the name is checked first, then Refusal judges
 * the file.
 */
#include "pollkeeper/TF_NE.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "platform/MessageService.h"
#include "pollkeeper/DialogButtons.h"
#include "pollkeeper/PollTexts.h"
#include "pollkeeper/TreeText.h"

namespace pollkeeper {

TF_NE::TF_NE(QWidget* parent) : TDeskDialog(parent) {
  setWindowTitle("Новый элемент");
  auto* nameBox = new QGroupBox("Наименование элемента", this);
  Edit1 = new QLineEdit(nameBox);
  (new QVBoxLayout(nameBox))->addWidget(Edit1);
  auto* fileBox = new QGroupBox("Файл конфигурации", this);
  Edit2 = new QLineEdit(fileBox);
  Edit2->setReadOnly(true);
  SpeedButton1 = new QToolButton(fileBox);
  SpeedButton1->setText("...");
  auto* row = new QHBoxLayout(fileBox);
  row->addWidget(Edit2);
  row->addWidget(SpeedButton1);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(nameBox);
  layout->addWidget(fileBox);
  LError = AddErrorLine(this, layout);
  AddOkCancel(this, layout, &BitBtn1, &BitBtn2, [this] { BitBtn1Click(); });
  connect(SpeedButton1, &QToolButton::clicked, this, [this] { platform::SafeCall("open", [this] { SpeedButton1Click(); }); });
  // Read-only stops typing, not setText or clear, so a change made in code still reaches UpdateOk.
  connect(Edit2, &QLineEdit::textChanged, this, [this] { UpdateOk(); });
  // Edit2 starts empty without a signal, so the button is set once here, after AddOkCancel has
  // filled in BitBtn1.
  UpdateOk();
}

void TF_NE::FormShow() {
  LError->clear();
  UpdateOk();
}

void TF_NE::UpdateOk() { BitBtn1->setEnabled(!Edit2->text().isEmpty()); }

void TF_NE::SpeedButton1Click() {
  const std::string file =
      platform::OpenFileName("Файл конфигурации", StartFolder, "DeviceReestr.ini (DeviceReestr.ini)");
  // An empty result leaves the earlier choice in place.
  if (!file.empty()) Edit2->setText(QString::fromStdString(file));
}

void TF_NE::BitBtn1Click() {
  if (Edit2->text().isEmpty()) return;
  LError->clear();
  std::string name;
  if (!TakeTreeText(Edit1, "Наименование элемента", LError, &name)) return;
  if (name.empty()) {  // the tree and the log would show no name at all
    SayRefused(LError, Edit1, "Наименование элемента", QString::fromUtf8(texts::kNameNeeded), Edit1->text());
    return;
  }
  const std::string file = Edit2->text().toStdString();
  // Calling an empty std::function throws, so with no Refusal set the file is accepted.
  if (const std::string refused = Refusal ? Refusal(file) : std::string(); !refused.empty()) {
    LError->setText(QString::fromStdString(refused));
    return;
  }
  ConfigFile = file;
  ElementName = name;
  accept();
}

}  // namespace pollkeeper
