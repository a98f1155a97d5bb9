/*
 * Draws the rows of a viewer grid as curves in a modal window, with recolouring, hiding, print
 * preview and saving as a picture. The constructor builds eight fixed slots, each a button, a
 * check box and a chart series sharing one index. Each showing goes through showEvent to FormShow,
 * which empties the chart, picks a layout by the grid's object name and lets FillCurves add the
 * points. The caller therefore sets the source grid and the other public inputs before ShowModal.
 * Colours and ticks are set up in the constructor and not reset by FormShow.
 */
#include "arcpull/TFGraf.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineSeries>
#include <QPainter>
#include <QPrinter>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include "arcpull/GridCutText0701.h"
#include "components/CommandIcons.h"
#include "components/VQStringGrid.h"
#include "forms/chart/TChart.h"
#include "forms/graph/GridCellValues.h"
#include "platform/FileAsideReport.h"
#include "platform/IniFile.h"
#include "platform/MessageService.h"
#include "registry/Langvige.h"

namespace {

// One hook shared by all windows of the class, built on first use so that it does not depend on
// the order of static initialisation.
TFGraf::TModalHook& ModalHook() {
  static TFGraf::TModalHook hook;
  return hook;
}

// What one grid of the viewer draws: the window's text, the first data
// row, for each curve its grid column (-1: none), whether the column is a
// counter cell read in its brackets, and its check box caption.
struct TGrafLayout {
  const char* GridName;
  int Caption;
  int FirstRow;
  std::array<int, TFGraf::kCurves> Columns;
  std::array<bool, TFGraf::kCurves> Bracketed;
  std::array<int, TFGraf::kCurves> Captions;  // 0: slot hidden
};

// A column of -1 and a caption of 0 go together: GridUser has four curves, so slots 4..7 carry
// both. Flags left out of a Bracketed list are false, so GridHoure reads curves 0..2 in brackets
// and the others plainly. FirstRow skips the heading rows.
const TGrafLayout kLayouts[] = {
    {"GridHoure", 330, 2, {1, 2, 3, 4, 5, 7, 8, -1}, {true, true, true}, {42, 43, 44, 45, 46, 47, 302, 0}},
    {"GridDay", 331, 2, {1, 2, 3, 4, 5, 6, 7, 8}, {true}, {50, 51, 53, 52, 54, 55, 56, 305}},
    {"GridUser", 332, 1, {1, 2, 3, 4, -1, -1, -1, -1}, {}, {279, 280, 281, 308, 0, 0, 0, 0}},
};

}  // namespace

TFGraf::TFGraf(QWidget* parent) : QDialog(parent) {
  setObjectName("FGraf");
  setWindowTitle("FGraf");
  resize(627, 411);
  colours_ = {QColor(Qt::red),   QColor(Qt::green), QColor(Qt::yellow),  QColor(Qt::blue),
              QColor(Qt::white), QColor(Qt::gray),  QColor(Qt::magenta), QColor(0, 128, 128)};
  auto* layout = new QHBoxLayout(this);
  auto* panel = new QWidget(this);
  panel->setObjectName("Panel1");
  // The design's strip is 129 wide; it grows to show the longest curve name whole.
  panel->setMinimumWidth(129);
  panel->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
  auto* column = new QVBoxLayout(panel);
  for (int i = 0; i < kCurves; ++i) {
    auto* row = new QHBoxLayout();
    SButtons[i] = new QToolButton(panel);
    SButtons[i]->setObjectName(QString("SButton%1").arg(i + 1));
    SButtons[i]->setFixedSize(23, 22);
    CheckBoxes[i] = new QCheckBox(panel);
    CheckBoxes[i]->setObjectName(QString("CheckBox%1").arg(i + 1));
    // Ticked before the toggled signal is connected: CheckBoxClick uses Chart1, which is still
    // null at this point.
    CheckBoxes[i]->setChecked(true);
    row->addWidget(SButtons[i]);
    row->addWidget(CheckBoxes[i]);
    column->addLayout(row);
    // The slot index is captured by value, since the loop variable is gone when the click arrives.
    connect(SButtons[i], &QToolButton::clicked, this, [this, i] { SButtonClick(i); });
    connect(CheckBoxes[i], &QCheckBox::toggled, this, [this, i] { CheckBoxClick(i); });
  }
  column->addStretch(1);
  SpeedButton1 = new QToolButton(panel);
  SpeedButton1->setObjectName("SpeedButton1");
  SpeedButton1->setFixedSize(116, 45);
  SpeedButton1->setIcon(components::PreviewIcon());
  SpeedButton3 = new QToolButton(panel);
  SpeedButton3->setObjectName("SpeedButton3");
  SpeedButton3->setFixedSize(116, 42);
  SpeedButton3->setIcon(components::SavePictureIcon());
  for (QToolButton* b : {SpeedButton1, SpeedButton3}) {
    b->setIconSize(QSize(24, 24));
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  }
  column->addWidget(SpeedButton1);
  column->addWidget(SpeedButton3);
  connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
  connect(SpeedButton3, &QToolButton::clicked, this, [this] { SpeedButton3Click(); });
  layout->addWidget(panel);

  auto* right = new QVBoxLayout();
  CutNote = new QLabel(this);
  CutNote->setObjectName("CutNote");
  CutNote->setWordWrap(true);
  CutNote->setStyleSheet("color: maroon;");
  CutNote->hide();
  right->addWidget(CutNote);
  Chart1 = new forms::TChart(this);
  Chart1->setObjectName("Chart1");
  // Series are added in slot order, so a curve's index is also its series index in FillCurves,
  // CheckBoxClick and SButtonClick. Slots a grid does not use simply keep an empty series.
  for (int i = 0; i < kCurves; ++i) {
    Chart1->AddSeries(QString());
    Chart1->HideFromLegend(i);
    Chart1->Series(i)->setColor(colours_[i]);
  }
  Chart1->chart()->legend()->hide();
  right->addWidget(Chart1, 1);
  layout->addLayout(right, 1);
}

TFGraf::~TFGraf() = default;

void TFGraf::SetModalHook(TModalHook hook) { ModalHook() = std::move(hook); }

// With a hook set, exec is not called, so FormShow runs only if the hook shows the window itself.
// Setting an empty hook brings the modal loop back.
int TFGraf::ShowModal() {
  if (ModalHook()) return ModalHook()(*this);
  return exec();
}

// Gives an empty string when there is no catalogue or it raises EListError for the index, so
// callers can join the texts without checking.
std::string TFGraf::Text(int index) const {
  if (!Langvige) return {};
  try {
    return Langvige->GetMes(static_cast<int16_t>(index));
  } catch (const EListError&) {
    return {};
  }
}

// Spontaneous show events come from the window system, for example when a minimised window is
// restored; only a showing by the program refills the chart.
void TFGraf::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!event->spontaneous()) FormShow();
}

// Everything left from the previous showing is cleared before the early returns below, so a
// missing or unknown grid gives an empty chart and not the last one's curves. All slots are made
// visible again because the previous grid may have hidden some.
void TFGraf::FormShow() {
  Chart1->SetTitleLines({});
  CutNote->clear();
  CutNote->hide();
  for (int i = 0; i < kCurves; ++i) {
    Chart1->ClearPoints(i);
    SButtons[i]->setVisible(true);
    CheckBoxes[i]->setVisible(true);
    ShowCurveColour(i);
  }
  SetCommandTexts();
  if (!SourceGrid) return;
  const QString name = SourceGrid->objectName();
  const TGrafLayout* layout = nullptr;
  for (const TGrafLayout& l : kLayouts)
    if (name == l.GridName) layout = &l;
  if (!layout) return;
  setWindowTitle(QString::fromStdString(Text(layout->Caption)));
  for (int i = 0; i < kCurves; ++i) {
    const bool used = layout->Captions[i] != 0;
    SButtons[i]->setVisible(used);
    CheckBoxes[i]->setVisible(used);
    if (used) CheckBoxes[i]->setText(QString::fromStdString(Text(layout->Captions[i])));
  }
  // Catalogue text 7 stands in both when there is no device file and as the default for a key that
  // is absent.
  auto key = [this](const char* k) {
    return DeviceIni ? DeviceIni->ReadString("DeviceInfo", k, Text(7)) : Text(7);
  };
  const std::string device = Text(290) + key("SerialDevice") + " " + Text(291) + key("SerialSensorPressure") + " " +
                             Text(292) + PmaxText + Text(293) + " " + Text(294) + key("DN");
  Chart1->SetTitleLines({QString::fromStdString(Text(layout->Caption)), QString::fromStdString(device)});
  // With 500 shown of 2000 the note appears; with 2000 of 2000, or 0 of 0, it stays hidden as
  // reset above.
  if (ShownRecords < PeriodRecords) {
    const int language = Langvige ? Langvige->GetLanguage() : 0;
    CutNote->setText(QString::fromStdString(arcpull::ChartCutText0701(ShownRecords, PeriodRecords, language)));
    CutNote->show();
  }
  FillCurves(layout->FirstRow, layout->Columns, layout->Bracketed);
}

void TFGraf::FillCurves(int firstRow, const std::array<int, kCurves>& columns,
                        const std::array<bool, kCurves>& bracketed) {
  // The first row with an empty label in column 0 ends the data, so rows below such a gap are not
  // drawn.
  for (int r = firstRow; r < SourceGrid->RowCount(); ++r) {
    const QString label = SourceGrid->Cells(0, r);
    if (label.isEmpty()) break;
    for (int i = 0; i < kCurves; ++i) {
      if (columns[i] < 0) continue;
      const QString cell = SourceGrid->Cells(columns[i], r);
      // A cell that holds no number (the first counter's "(   )", a damaged
      // record's empty text) gives no point; the rest of the grid is drawn.
      const std::optional<double> y = bracketed[i] ? forms::BracketValue(cell) : forms::PlainValue(cell);
      // The x value is the grid row, shared by all curves: the first hourly point lies at x = 2,
      // and a skipped cell leaves its place free without shifting later points.
      if (y) Chart1->AddXY(i, r, *y, label);
    }
  }
  // Refreshed once, after all points are in.
  Chart1->Refresh();
}

void TFGraf::CheckBoxClick(int curve) { Chart1->SetActive(curve, CheckBoxes[curve]->isChecked()); }

// The dialog works on a local copy, so cancelling leaves the stored colour, the series and the
// swatch as they were. On acceptance all three must change together, because FormShow redraws the
// swatch from colours_.
void TFGraf::SButtonClick(int curve) {
  QColor colour = colours_[curve];
  if (!platform::ExecuteColorDialog(colour)) return;
  colours_[curve] = colour;
  Chart1->Series(curve)->setColor(colour);
  ShowCurveColour(curve);
}

// Yellow, white or grey names cannot be read on the window's grey: the
// curve's colour is the swatch on its colour button, beside a name in the
// window's own dark text.
void TFGraf::ShowCurveColour(int curve) {
  SButtons[curve]->setIcon(components::ColourSwatchIcon(colours_[curve]));
  // A default palette drops any colours set on the box itself, so its text follows the inherited
  // ones.
  CheckBoxes[curve]->setPalette(QPalette());
}

// Run at each showing, so a changed catalogue language reaches the buttons. Language 1 is Russian
// and 2 Ukrainian; any other value, or no catalogue, gives English.
void TFGraf::SetCommandTexts() {
  const int language = Langvige ? Langvige->GetLanguage() : 0;
  auto text = [language](const char* en, const char* ru, const char* uk) {
    return QString::fromUtf8(language == 1 ? ru : language == 2 ? uk : en);
  };
  SpeedButton1->setText(text("Preview", "Просмотр", "Перегляд"));
  SpeedButton1->setToolTip(text("Print preview of the chart", "Предварительный просмотр печати графика",
                                "Попередній перегляд друку графіка"));
  SpeedButton3->setText(text("Save", "Записать", "Записати"));
  SpeedButton3->setToolTip(text("Save the chart as a picture (.bmp)", "Записать график в рисунок (.bmp)",
                                "Записати графік у малюнок (.bmp)"));
  const QString colourHint = text("Colour of the curve", "Цвет кривой", "Колір кривої");
  for (QToolButton* b : SButtons) b->setToolTip(colourHint);
}

void TFGraf::SpeedButton1Click() {
  // isHidden reports the label's own hidden state, whether or not the window is on screen, which
  // isVisible would not. The text is copied here so the paint callback does not depend on the
  // label.
  const QString note = CutNote->isHidden() ? QString() : CutNote->text();
  platform::ExecutePrintPreview([this, note](QPrinter* printer) {
    QPainter painter(printer);
    QRectF area = painter.viewport();
    // The note of a cut grid above the chart, wrapped to the page's width.
    if (!note.isEmpty()) {
      // The same maroon as the label's style sheet.
      painter.setPen(QColor(128, 0, 0));
      const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;
      const QRectF used = painter.boundingRect(area, flags, note);
      painter.drawText(area, flags, note);
      // Leaves half the note's height as a gap: a note 40 high starting at 0 puts the top of the
      // chart at 60. The bottom edge stays, so the chart gets shorter.
      area.setTop(used.bottom() + used.height() / 2);
    }
    Chart1->DrawTo(painter, area);
  });
}

void TFGraf::SpeedButton3Click() {
  const std::string name = platform::SaveFileName("Записать .bmp", "K47Log.bmp", "");
  // An empty name means no file was chosen, and nothing is written.
  if (name.empty()) return;
  // Written aside: a failed write, sync or close keeps an earlier picture.
  platform::SaveImageOrSay(Chart1->Picture(), name, "BMP");
}
