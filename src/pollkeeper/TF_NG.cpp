/*
 * Asks for a group name and puts it in GroupName once it is neither empty nor in TakenNames. A
 * refusal leaves the dialog open and GroupName unchanged. The caller has to refresh TakenNames
 * before each showing, since nothing here updates it.
 */
#include "pollkeeper/TF_NG.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "platform/TextUtil.h"
#include "pollkeeper/DialogButtons.h"
#include "pollkeeper/PollTexts.h"
#include "pollkeeper/TreeText.h"

namespace pollkeeper {

namespace {
constexpr const char* kField = "Наименование группы";
}  // namespace

TF_NG::TF_NG(QWidget* parent) : TDeskDialog(parent) {
  setWindowTitle("Новая группа");
  auto* box = new QGroupBox(kField, this);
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
  std::string name;
  if (!TakeTreeText(Edit1, kField, LError, &name)) return;
  // Holds the first reason found; the loop does not replace it, so an empty name is reported as
  // missing. With "North" taken, "NORTH" is refused too.
  const char* why = nullptr;
  if (name.empty()) why = texts::kNameNeeded;
  for (const std::string& taken : TakenNames)
    if (!why && platform::EqualNoCase(taken, name)) why = texts::kGroupNameTaken;
  if (why) {
    SayRefused(LError, Edit1, kField, QString::fromUtf8(why), Edit1->text());
    return;
  }
  GroupName = name;
  accept();
}

}  // namespace pollkeeper
