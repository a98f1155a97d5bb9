// The window's languages: the caption sets, the language menu, the mode
// boxes' captions, the remaining menu items and the about box.
#include <QAction>
#include <cmath>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

#include "platform/Cp1251.h"
#include "platform/MessageService.h"
#include "platform/QtTranslations.h"
#include "setupdesk/forms/CaptionSets.h"
#include "setupdesk/forms/LabeledEdit.h"
#include "setupdesk/forms/SpeedButton.h"
#include "setupdesk/forms/UserForm.h"
#include "setupdesk/gas/CalorificValues.h"
#include "forms/chart/TChart.h"

namespace setupdesk {

namespace {
// What the collection's chart draws.
constexpr Text3 kFlowChartTitle = {"Working flow Qw, m3/h", "Рабочий расход Qw, м3/ч", "Робоча витрата Qw, м3/год"};
// The about box's text (the same in every language).
constexpr const char* kAboutText =
    "Конфигуратор корректоров объема газа K47\n"
    "Служба поддержки: обратитесь к поставщику оборудования\n"
    "Сведения о версии: setupdesk v4.57\n"
    "\n"
    "Лицензионное соглашение в файле license.txt\n"
    "Загрузить файл соглашения?";
}  // namespace

void TUserForm::ReplaceItems(QComboBox* list, const QStringList& items) {
  // The selected position stays, so a position means the same value in
  // every language.
  const int selected = list->currentIndex();
  list->blockSignals(true);
  list->clear();
  list->addItems(items);
  list->setCurrentIndex(selected);
  list->blockSignals(false);
}

void TUserForm::ApplyCaptionSet(int language) {
  for (const CaptionRow& row : CaptionRows()) {
    const QString text = QString::fromUtf8(row.text[language]);
    switch (row.kind) {
      case TextKind::kTab:
        if (auto* page = findChild<QWidget*>(row.control)) PageControl1->setTabText(PageControl1->indexOf(page), text);
        break;
      case TextKind::kMenu:
        if (auto* a = findChild<QAction*>(row.control)) a->setText(text);
        break;
      case TextKind::kHint:
        if (auto* w = findChild<QWidget*>(row.control)) w->setToolTip(text);
        break;
      case TextKind::kEditLabel:
        if (auto* e = findChild<TLabeledEdit*>(row.control)) e->EditLabel->setText(text);
        break;
      case TextKind::kItems:
        if (auto* list = findChild<QComboBox*>(row.control)) ReplaceItems(list, text.split('\n'));
        break;
      default:
        if (auto* w = findChild<QWidget*>(row.control)) {
          if (auto* g = qobject_cast<QGroupBox*>(w)) g->setTitle(text);
          else if (auto* l = qobject_cast<QLabel*>(w)) l->setText(text);
          else if (auto* b = qobject_cast<QAbstractButton*>(w)) b->setText(text);
        }
        break;
    }
  }
  for (const SharedCaption& shared : SharedCaptions())
    if (auto* b = findChild<QAbstractButton*>(shared.control))
      if (const CaptionRow* row = FindCaptionRow(shared.sameAs)) b->setText(QString::fromUtf8(row->text[language]));
  for (int row = 0; row < kModeRows; ++row) ModeCaption(row);
  // What the window wrote in words of the language before: the calorific
  // values' unit, the collection's alarm states and its values' units.
  if (!HminView->text().isEmpty() && !std::isnan(Hmin) && !std::isnan(Hmax)) {
    HminView->setText(QString::fromStdString(CalorificText(Hmin, language)));
    HmaxView->setText(QString::fromStdString(CalorificText(Hmax, language)));
  }
  if (DisplayCounter > 0) {
    ShowChannelAlarms(language);
    ShowChannelValues(language);
  }
  ShowPressureUnits(language);
  ShowClockShift(language);
  // The deferred entry's calendar names months and days in the window's
  // language (the date itself shows digits).
  if (auto* date = findChild<QDateEdit*>("adv_pre_date")) date->setLocale(platform::LanguageLocale(language));
  if (const char* title = Pick(kFlowChartTitle, uint16_t(language))) Chart1->SetTitle(QString::fromUtf8(title));
  platform::UseQtLanguage(language);
}

void TUserForm::SetLanguageEN() { ApplyCaptionSet(0); }
void TUserForm::SetLanguageRU() { ApplyCaptionSet(1); }
void TUserForm::SetLanguageUA() { ApplyCaptionSet(2); }

std::string TUserForm::Add_ENABLED() const { return Language <= 2 ? kModeOnSuffix[Language] : std::string(); }
std::string TUserForm::Add_DISABLED() const { return Language <= 2 ? kModeOffSuffix[Language] : std::string(); }

void TUserForm::ModeCaption(int row) {
  if (row < 0 || row >= kModeRows) return;
  int bit = 0;
  while ((1u << bit) != kModeRowBits[row]) ++bit;
  QCheckBox* box = ModeBox[bit];
  if (!box) return;
  // The form's own captions are the Russian ones; another language value
  // than 0..2 shows the Russian row without a suffix.
  const int language = Language <= 2 ? Language : 1;
  const std::string suffix = box->isChecked() ? Add_ENABLED() : Add_DISABLED();
  box->setText(QString::fromUtf8(ModeCaptions[row * 3 + language]) + QString::fromStdString(suffix));
}

// A language switch rebuilds the report of what was read: the older
// firmware's from its settings image, a 4.xx corrector's from its modules.
void TUserForm::RebuildReport() {
  if (DeviceType() == sequencer::kTypeCorrectorV3xx) {
    if (DeviceDataRead) ShowReportV3xx(Language);
  } else if (Blocks.SetupRam.ModuleCount != 0) {
    ShowReport(Language);
  }
}

void TUserForm::langua_menuClick() {
  Language = 2;
  SetLanguageUA();
  RebuildReport();
}

void TUserForm::langru_menuClick() {
  Language = 1;
  SetLanguageRU();
  RebuildReport();
}

void TUserForm::langang_menuClick() {
  Language = 0;
  SetLanguageEN();
  RebuildReport();
}

void TUserForm::reload_menuClick() {
  if (adv_reloadClick) adv_reloadClick();
}
void TUserForm::print_menuClick() { adv_printClick(); }
void TUserForm::save_menuClick() { adv_save_to_fileClick(); }
void TUserForm::font_menuClick() { adv_fontClick(); }

void TUserForm::SpeedButton14Click() {
  if (platform::MessageBox(kAboutText, "Информация", platform::mbYesNo) != platform::mrYes) return;
  QFile f("license.txt");
  if (!f.open(QIODevice::ReadOnly)) {
    platform::MessageBox("Не удается открыть файл license.txt", "Информация", platform::mbOK, platform::miError);
    return;
  }
  const QByteArray all = f.readAll();
  adv_AllDataText->setPlainText(
      QString::fromStdString(platform::FromCp1251(std::string_view(all.constData(), size_t(all.size())))));
}

}  // namespace setupdesk
