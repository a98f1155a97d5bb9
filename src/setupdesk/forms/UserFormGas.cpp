// The gas composition screen: the composition grid and its sum, the
// AGA8-92DC calculation and the block the corrector receives, the calorific
// values and the method list's rules.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QStatusBar>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <cmath>

#include "components/EditDigital.h"
#include "platform/Convert.h"
#include "platform/FormatSettings.h"
#include "platform/SafeCall.h"
#include "setupdesk/forms/EntryNumbers.h"
#include "setupdesk/forms/FontColor.h"
#include "setupdesk/forms/LabeledEdit.h"
#include "setupdesk/forms/PageArrangement.h"
#include "setupdesk/forms/PageFlow.h"
#include "setupdesk/forms/UserForm.h"
#include "setupdesk/gas/CalorificValues.h"
#include "setupdesk/gas/GasComponents.h"

namespace setupdesk {

namespace {
constexpr int kFractionColumn = 1;
constexpr int kAga8Method = 2;

constexpr Text3 kBadNumber = {" Not a number, entry refused: ", " Не число, ввод отклонен: ",
                              " Не число, введення відхилено: "};
constexpr Text3 kNoBlock = {" AGA8-92DC: the density iteration does not converge for this composition, no data built",
                            " AGA8-92DC: расчет плотности не сходится для этого состава, данные не созданы",
                            " AGA8-92DC: розрахунок густини не сходиться для цього складу, дані не створено"};

// What a message calls the fields that stand without a caption: the
// converter's entry beside its unit, the grid's sum beside its "%", the
// sensor's limit under the pressure limits.
const std::pair<const char*, Text3> kUncaptionedFields[] = {
    {"InData", {"Pressure to convert", "Давление для пересчета", "Тиск для перерахунку"}},
    {"Ed301", {"Sum of the fractions, %", "Сумма долей, %", "Сума часток, %"}},
    {"adv_pmax_sensor", {"Pmax of the pressure sensor, MPa", "Pmax датчика давления, МПа", "Pmax датчика тиску, МПа"}},
};

// Editors of the grid's cells pass their keys and focus through the
// window's filter as the grid's own do.
class GridCellDelegate : public QStyledItemDelegate {
 public:
  GridCellDelegate(QObject* filter, QObject* parent) : QStyledItemDelegate(parent), filter_(filter) {}
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override {
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    if (editor) editor->installEventFilter(filter_);
    return editor;
  }

 private:
  QObject* filter_;
};

QString ZeroFraction() { return QString::fromStdString(platform::FloatToStrFixed(0, 15, 6)); }
}  // namespace

void TUserForm::CreateGasControls(QWidget* installPage) {
  // The composition panel: the grid, the sum, the write button, the kind of
  // fractions; usable only while the AGA8-92DC method is chosen.
  auto* install = new QGridLayout(installPage);
  Panel2 = new QWidget(installPage);
  Panel2->setObjectName("Panel2");
  auto* panel = new QGridLayout(Panel2);
  StringGrid1 = new QTableWidget(19, 2, Panel2);
  StringGrid1->setObjectName("StringGrid1");
  StringGrid1->horizontalHeader()->hide();
  StringGrid1->verticalHeader()->hide();
  StringGrid1->setMinimumHeight(260);
  auto* lb301 = new QLabel("Введено : %", Panel2);
  lb301->setObjectName("Lb301");
  Ed301 = new TEditDigital(Panel2);
  Ed301->setObjectName("Ed301");
  Ed301->DigitalType = deFloat;
  Ed301->setReadOnly(true);
  B302 = NamedButton("B302", "Записать новые данные AGA8-92DC", Panel2);
  B302->setEnabled(false);
  BitBtn1 = NamedButton("BitBtn1", "AGA8", Panel2);
  BitBtn1->hide();
  auto* kind = new QGroupBox(Panel2);
  kind->setObjectName("GroupBox17");
  auto* kindBox = new QHBoxLayout(kind);
  RadioButton1 = new QRadioButton("Молярные", kind);
  RadioButton1->setObjectName("RadioButton1");
  RadioButton1->setChecked(true);
  RadioButton2 = new QRadioButton("Объемные", kind);
  RadioButton2->setObjectName("RadioButton2");
  kindBox->addWidget(RadioButton1);
  kindBox->addWidget(RadioButton2);
  panel->addWidget(StringGrid1, 0, 0, 1, 3);
  panel->addWidget(lb301, 1, 0);
  panel->addWidget(Ed301, 1, 1);
  panel->addWidget(B302, 1, 2);
  panel->addWidget(kind, 2, 0, 1, 3);
  panel->addWidget(BitBtn1, 3, 0);
  install->addWidget(Panel2, 0, 0, 1, 2);
  auto* loadSet = NamedButton("SpeedButton1", "Загрузить состав из файла", installPage);
  CommentSet = NamedEdit("CommentSet", "", installPage);
  install->addWidget(loadSet, 1, 0);
  install->addWidget(CommentSet, 1, 1);

  L1 = new QLabel(statusBar());
  L1->setObjectName("L1");
  statusBar()->addWidget(L1, 1);
}

std::string TUserForm::CaptionOf(const std::string& control) const {
  auto textOf = [](QObject* o) -> QString {
    if (auto* label = qobject_cast<QLabel*>(o)) return label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(o)) return button->text();
    if (auto* labeled = dynamic_cast<TLabeledEdit*>(o)) return labeled->EditLabel->text();
    return QString();
  };
  QString caption;
  // The caption the page puts beside the field.
  for (const auto* page : {&SettingsPageSections(), &AdminPageSections(), &InfoPageSections(), &CheckPageSections()})
    for (const PageSection& section : *page)
      for (const auto& row : section.rows)
        for (size_t i = 1; i < row.size() && caption.isEmpty(); ++i)
          if (control == row[i]) caption = textOf(Named(row[0]));
  if (caption.isEmpty()) caption = textOf(Named((control + "_text").c_str()));
  if (caption.isEmpty()) caption = textOf(Named(control.c_str()));
  // Fields the window shows without a caption of their own.
  for (const auto& [name, text] : kUncaptionedFields)
    if (caption.isEmpty() && control == name) caption = QString::fromUtf8(InLanguage(text, Language));
  caption = caption.remove('&').trimmed();
  while (caption.endsWith(':')) caption.chop(1);
  caption = caption.trimmed();
  return caption.isEmpty() ? control : caption.toStdString();
}

void TUserForm::LogBadNumber(const std::string& what, const std::string& text) {
  Log(kBadNumber, CaptionOf(what) + " \"" + text + "\"");
}

void TUserForm::LogBadFraction(int row, const std::string& text) {
  Log(kBadNumber, std::string(InLanguage(kGasComponentNames[row - 1], Language)) + " \"" + text + "\"");
}

void TUserForm::WireGasHandlers() {
  StringGrid1->setItemDelegate(new GridCellDelegate(this, StringGrid1));
  StringGrid1->installEventFilter(this);
  auto onClick = [this](QAbstractButton* b, void (TUserForm::*handler)()) {
    const std::string name = b->objectName().toStdString();
    QObject::connect(b, &QAbstractButton::clicked, this,
                     [this, name, handler] { platform::SafeCall(name.c_str(), [this, handler] { (this->*handler)(); }); });
  };
  auto onIndex = [this](QComboBox* box, void (TUserForm::*handler)()) {
    const std::string name = box->objectName().toStdString();
    QObject::connect(box, &QComboBox::currentIndexChanged, this,
                     [this, name, handler] { platform::SafeCall(name.c_str(), [this, handler] { (this->*handler)(); }); });
  };
  onClick(B302, &TUserForm::B302Click);
  onClick(BitBtn1, &TUserForm::BitBtn1Click);
  onIndex(adv_method, &TUserForm::adv_methodChange);
  onClick(RadioButton1, &TUserForm::RadioButton1Click);
  onClick(RadioButton2, &TUserForm::RadioButton2Click);
  onClick(qobject_cast<QAbstractButton*>(adv_st_meth), &TUserForm::adv_st_methClick);
  onClick(findChild<QPushButton*>("SpeedButton9"), &TUserForm::SpeedButton9Click);
  onClick(findChild<QPushButton*>("ConvCtoK"), &TUserForm::ConvCtoKClick);
  onClick(findChild<QPushButton*>("BitBtn7"), &TUserForm::BitBtn7Click);
  onClick(findChild<QPushButton*>("SpeedButton1"), &TUserForm::SpeedButton1Click);
  onIndex(TypeIn, &TUserForm::TypeInChange);
  onIndex(TypeOut, &TUserForm::TypeOutChange);
  QObject::connect(ListBox3, &QListWidget::itemClicked, this,
                   [this] { platform::SafeCall("ListBox3", [this] { ListBox3Click(); }); });
}

bool TUserForm::GridEventFilter(QObject* watched, QEvent* event) {
  auto* w = qobject_cast<QWidget*>(watched);
  if (!w || !StringGrid1 || (w != StringGrid1 && !StringGrid1->isAncestorOf(w))) return false;
  if (event->type() == QEvent::KeyPress) {
    bool swallow = false;
    platform::SafeCall("StringGrid1", [&] {
      StringGrid1KeyDown();
      const QChar typed = TEditDigital::CharOfKey(static_cast<QKeyEvent*>(event));
      QChar key = typed;
      if (key.isNull()) return;
      StringGrid1KeyPress(key);
      // A cell holds one decimal mark, as a number edit does.
      auto* editor = qobject_cast<QLineEdit*>(w);
      if (editor && (key == u',' || key == u'.')) {
        QString kept = editor->text();
        if (editor->hasSelectedText()) kept.remove(editor->selectionStart(), editor->selectedText().size());
        if (kept.contains(',') || kept.contains('.')) key = QChar();
      }
      swallow = key.isNull();
      if (!swallow && key != typed) {
        // The other mark typed: the cell gets the system's one instead.
        const int code = key == u'.' ? Qt::Key_Period : Qt::Key_Comma;
        QKeyEvent mapped(QEvent::KeyPress, code, static_cast<QKeyEvent*>(event)->modifiers(), QString(key));
        QCoreApplication::sendEvent(w, &mapped);
        swallow = true;
      }
    });
    return swallow;
  }
  if (event->type() == QEvent::FocusOut) {
    // Leaving the grid, not moving between the grid and its cell editor.
    QWidget* now = QApplication::focusWidget();
    if (!now || (now != StringGrid1 && !StringGrid1->isAncestorOf(now)))
      platform::SafeCall("StringGrid1", [this] { StringGrid1Exit(); });
  }
  return false;
}

void TUserForm::StringGrid1KeyPress(QChar& key) {
  // Digits, backspace and a decimal mark: the point or the comma, taken as
  // the system's mark, as every number edit of the window takes them.
  const char16_t c = key.unicode();
  const bool allowed = c == 8 || (c >= '0' && c <= '9') || c == ',' || c == '.';
  key = allowed ? TEditDigital::AsDecimalMark(key) : QChar();
  StringGrid1Exit();
}

void TUserForm::StringGrid1Exit() {
  for (int row = 1; row <= kGasComponents; ++row) {
    QTableWidgetItem* item = StringGrid1->item(row, kFractionColumn);
    if (!item) StringGrid1->setItem(row, kFractionColumn, item = new QTableWidgetItem());
    if (item->text().isEmpty()) item->setText(ZeroFraction());
  }
  double sum = 0;
  for (int row = 1; row <= kGasComponents; ++row) {
    const std::string text = StringGrid1->item(row, kFractionColumn)->text().toStdString();
    const std::optional<double> value = ReadEntryNumber(text);
    if (!value) {
      // A refused cell builds no block until it is mended.
      LogBadFraction(row, text);
      B302->setEnabled(false);
      AGA8BlockReady = false;
      return;
    }
    Blocks.Composition.Fraction[row - 1] = static_cast<float>(*value);
    sum += *value;
  }
  Ed301->setText(QString::fromStdString(platform::FloatToStrFixed(sum * 100, 15, 4)));
  // Only a sum that reads 100 at four decimals, whatever the decimal mark.
  if (std::round(sum * 1e6) == 1e6) {
    B302->setEnabled(true);
    BitBtn1Click();
  } else {
    B302->setEnabled(false);
  }
}

void TUserForm::BitBtn1Click() {
  std::string error;
  const std::optional<SAGA8Block_K47> block = AGA8.Calculate(Blocks.Composition, &error);
  AGA8BlockReady = block.has_value();
  if (!block) {
    Log(kNoBlock);
    return;
  }
  AGA8Block = *block;
  if (Blocks.SetupRam.Limits[ModuleIndex & 1].Method == kAga8Method) VievHminmaxClick();
}

void TUserForm::B302Click() {
  // Only a composition the grid accepted is written.
  if (!B302->isEnabled()) return;
  BitBtn1Click();
  if (!AGA8BlockReady) return;
  ExchangeStep = 300;
  if (Transf) Transf();
}

void TUserForm::VievHminmaxClick() {
  CalorificValues h{};
  if (Blocks.SetupRam.Limits[ModuleIndex & 1].Method == kAga8Method) {
    h = CalorificFromComposition(Blocks.Composition);
  } else {
    double v[3];
    TEditDigital* edits[3] = {adv_ro, adv_xa, adv_xy};
    for (int i = 0; i < 3; ++i) {
      const std::string text = edits[i]->text().toStdString();
      // Without the three entries there are no values (and the write
      // request's test of Hmax fails).
      Hmin = Hmax = std::nan("");
      if (text.empty()) return;  // nothing read or entered yet
      const std::optional<double> value = ReadEntryNumber(text);
      if (!value) {
        LogBadNumber(edits[i]->objectName().toStdString(), text);
        return;
      }
      v[i] = *value;
    }
    h = CalorificFromDensity(v[0], v[1], v[2]);
  }
  Hmin = h.Hmin;
  Hmax = h.Hmax;
  HminView->setText(QString::fromStdString(CalorificText(h.Hmin, Language)));
  HmaxView->setText(QString::fromStdString(CalorificText(h.Hmax, Language)));
  SetFontColor(HmaxView, HmaxOutOfRange(adv_method->currentIndex(), h.Hmax) ? QColor(Qt::red) : QColor(Qt::black));
}

void TUserForm::adv_methodChange() {
  const bool aga8 = adv_method->currentIndex() == kAga8Method;
  auto enable = [this](std::initializer_list<const char*> names, bool on) {
    for (const char* name : names)
      if (auto* w = findChild<QWidget*>(name)) w->setEnabled(on);
  };
  enable({"Panel2", "GroupBox17", "RadioButton1", "RadioButton2", "StringGrid1", "Lb301"}, aga8);
  SetFontColor(StringGrid1, aga8 ? QColor(Qt::black) : kSilver);
  // Only the fields the method does not use grey out: the method list shares
  // their group and must stay usable whatever it shows.
  enable({"adv_ro_text", "adv_xa_text", "adv_xy_text", "adv_ro", "adv_xa", "adv_xy", "adv_pre_gaz_text", "adv_exe"},
         !aga8);
  if (aga8) enable({"adv_pre_date", "adv_in_text", "adv_pre_hour", "adv_pre_hour_text"}, false);
  VievHminmaxClick();
  // These firmware versions take a new method only with its calculation module.
  const uint16_t version = DeviceIdentity.VersionDevice;
  if (version > 410 && version < 440) LoadMethod->setChecked(true);
}

}  // namespace setupdesk
