/*
 * Builds the chart window once and refills it at every plot. ShowGraph stores the grid and module
 * and sets the language before it plots; PlotHourGrid and PlotDayGrid plot again from those stored
 * pointers, so both objects must still exist then. Series 0 is a placeholder that stays through
 * every plot, so grid column j, series j and LineSeries[j] share one number, while check box i
 * controls series i + 1. Printing and saving work on the chart as last plotted, without reading
 * the grid again.
 */
#include "forms/graph/TFGraphShow.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLineSeries>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

#include "components/StringGrid.h"
#include "forms/chart/PlaceableMetafile.h"
#include "forms/chart/TChart.h"
#include "forms/graph/GridCellValues.h"
#include "platform/MessageService.h"
#include "platform/SafeCall.h"
#include "platform/StandardButton.h"
#include "platform/QtTranslations.h"
#include "registry/LangText.h"
#include "registry/ModuleCaption.h"
#include "registry/R80M_DataModule.h"

namespace forms {

namespace {
// In the order English, Russian, Ukrainian; each text ends in a blank because the file name is
// appended to it.
const char* const kCannotSave[3] = {"The chart was not saved to ", "Диаграмма не сохранена в ",
                                    "Діаграму не збережено у "};
constexpr int kSidePanelWidth = 122;  // the design's, for the curve list and buttons
constexpr int kCounterColumns = 5;  // columns 1..5 hold a reading and its increment in brackets
constexpr int kFirstDataRow = 2;    // row 0 titles, row 1 the viewer's totals

QFrame* LoweredPanel(QWidget* parent) {
  auto* panel = new QFrame(parent);
  panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  return panel;
}

// The button is also the connection's context object, so the connection ends with the button. The
// handler is copied into the slot and runs inside SafeCall.
template <class F>
void Bind(QPushButton* button, F&& handler) {
  QObject::connect(button, &QPushButton::clicked, button,
                   [handler] { platform::SafeCall("curveplot", handler); });
}
}  // namespace

TFGraphShow::TFGraphShow(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName("FGraphShow");
  setWindowTitle("FGraphShow");
  setGeometry(316, 245, 754, 455);
  QFont f("MS Sans Serif");
  f.setPixelSize(11);
  setFont(f);

  Chart1 = new TChart(this);
  Chart1->SetLegendAtRight();
  // Must be the first series added: the numbering of the curves and of the check box tags counts
  // on the placeholder having index 0.
  Series1 = Chart1->Series(Chart1->AddSeries(" "));
  Series1->setColor(Qt::white);
  Series1->setPen(Qt::NoPen);
  Chart1->HideFromLegend(0);

  Panel2 = new QFrame(this);
  Panel2->setFixedWidth(kSidePanelWidth);
  Panel3 = LoweredPanel(Panel2);
  Panel3->setFixedHeight(288);
  Panel4 = LoweredPanel(Panel2);
  SpeedButton1 = new QPushButton(style()->standardIcon(QStyle::SP_FileDialogContentsView), "", Panel4);
  SpeedButton1->setGeometry(4, 3, 116, 20);
  SpeedButton3 = new QPushButton(style()->standardIcon(QStyle::SP_DialogSaveButton), "", Panel4);
  SpeedButton3->setGeometry(4, 27, 116, 20);
  auto* side = new QVBoxLayout(Panel2);
  side->setContentsMargins(0, 0, 0, 0);
  side->setSpacing(0);
  side->addWidget(Panel3);
  side->addWidget(Panel4, 1);

  Panel1 = LoweredPanel(this);
  Panel1->setFixedHeight(35);
  // The caption follows the language, as every other Close of the suite.
  BitBtn1 = new platform::TStandardButton(QDialogButtonBox::Close, Panel1);
  BitBtn1->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
  BitBtn1->setGeometry(8, 6, 75, 25);

  auto* top = new QHBoxLayout;
  top->setContentsMargins(0, 0, 0, 0);
  top->setSpacing(0);
  top->addWidget(Chart1, 1);
  top->addWidget(Panel2);
  auto* whole = new QVBoxLayout(this);
  whole->setContentsMargins(0, 0, 0, 0);
  whole->setSpacing(0);
  whole->addLayout(top, 1);
  whole->addWidget(Panel1);

  // Named, so the controls can be found from outside the library.
  for (auto [w, name] : std::initializer_list<std::pair<QWidget*, const char*>>{
           {Chart1, "Chart1"}, {Panel1, "Panel1"}, {BitBtn1, "BitBtn1"}, {Panel2, "Panel2"},
           {Panel3, "Panel3"}, {Panel4, "Panel4"}, {SpeedButton1, "SpeedButton1"},
           {SpeedButton3, "SpeedButton3"}})
    w->setObjectName(name);
  // Closing only hides the window, so the next ShowGraph can show the same object again.
  Bind(BitBtn1, [this] { hide(); });
  Bind(SpeedButton1, [this] { SpeedButton1Click(); });
  Bind(SpeedButton3, [this] { SpeedButton3Click(); });
}

void TFGraphShow::ShowGraph(TR80M_DataModule* module, TStringGrid* grid, int curves) {
  SourceGrid = grid;
  DeviceModule = module;
  SetLangTextLanguage(module->Language);
  platform::UseQtLanguage(module->Language);
  show();
  raise();
  activateWindow();
  Plot(curves);
}

void TFGraphShow::PlotHourGrid() { Plot(kHourCurves); }

void TFGraphShow::PlotDayGrid() { Plot(kDayCurves); }

// The hourly and daily plots differ only in the number of curves. A cell
// that holds no number (an empty plain cell among them) leaves a hole at
// its row rather than ending the plot, in both.
void TFGraphShow::Plot(int curves) {
  // The plot methods are public and may be called before ShowGraph has stored a grid and a module;
  // nothing changes then.
  if (!SourceGrid || !DeviceModule) return;
  const QString title = QString::fromStdString(registry::ModuleCaption(
      DeviceModule->SerialDevice, DeviceModule->ModuleType, registry::TModuleKindStyle::Number));
  setWindowTitle(title);
  Chart1->SetTitle(title);
  Series1->setName(" ");

  while (Chart1->SeriesCount() > 1) Chart1->RemoveSeries(Chart1->SeriesCount() - 1);
  // The series these slots pointed to were destroyed by the loop above. Slot 0 stays null, and so
  // do the slots past the last curve.
  for (QLineSeries*& slot : LineSeries) slot = nullptr;

  const TStringGrid& grid = *SourceGrid;
  // With only the placeholder left, AddSeries returns index j for column j. The kSlots bound keeps
  // j within LineSeries, so at most nine columns are plotted.
  for (int j = 1; j <= curves && j < kSlots; ++j) {
    const int index = Chart1->AddSeries(grid.Cells(j, 0));
    LineSeries[j] = Chart1->Series(index);
    for (int r = kFirstDataRow; r < grid.RowCount(); ++r) {
      const QString cell = grid.Cells(j, r);
      // In columns 1 to 5 "1234,5 (0,7)" plots 0.7 and an empty cell plots 0; from column 6 on an
      // empty cell gives no point.
      const std::optional<double> y = j <= kCounterColumns ? BracketValue(cell) : PlainValue(cell);
      // The grid row is the x value, so points come in ascending order from x = 2, and a skipped
      // cell does not shift the later ones.
      if (y) Chart1->AddXY(index, r, *y, grid.Cells(0, r));
    }
  }
  Chart1->Refresh();

  for (QCheckBox*& box : SeriesChecks) {
    delete box;
    box = nullptr;
  }
  // The side panel is as wide as its widest curve name (at least its
  // design width), so no name is cut.
  int width = kSidePanelWidth;
  // Series 0 gets no box: an hourly plot with nine series makes boxes 0 to 7 for series 1 to 8.
  for (int i = 0; i + 1 < Chart1->SeriesCount() && i < kSlots; ++i) {
    auto* box = new QCheckBox(Chart1->Series(i + 1)->name(), Panel3);
    // Left offset, box, both frame edges and 4 spare pixels: a box 130 wide in a frame of 1 needs
    // 5 + 130 + 2 + 4 = 141, more than the design's 122.
    width = std::max(width, 5 + box->sizeHint().width() + 2 * Panel3->frameWidth() + 4);
    box->setChecked(true);
    // The series index that SeriesCheckClick reads back to know which curve to switch.
    box->setProperty("Tag", i + 1);
    const int h = box->sizeHint().height();
    // Boxes 20 high land at y = 5, 27, 49 and so on.
    box->move(5, (h + 2) * i + 5);
    // Qt does not show a child by itself when it is added to a parent that is already visible.
    box->show();
    QObject::connect(box, &QCheckBox::clicked, this, [this, box] {
      platform::SafeCall("curveplot", [this, box] { SeriesCheckClick(box); });
    });
    SeriesChecks[i] = box;
  }
  Panel2->setFixedWidth(width);
}

void TFGraphShow::SeriesCheckClick(QCheckBox* box) {
  Chart1->SetActive(box->property("Tag").toInt(), box->isChecked());
}

void TFGraphShow::SpeedButton1Click() {
  platform::ExecutePrintPreview(
      [this](QPrinter* printer) {
        QPainter painter(printer);
        // The painter is inactive when painting could not begin on the printer; nothing is drawn
        // then.
        if (painter.isActive()) Chart1->DrawTo(painter, painter.viewport());
      },
      windowTitle().toStdString());
}

void TFGraphShow::SpeedButton3Click() {
  std::string name = platform::SaveFileName("", "", "WMF (*.wmf);;All (*.*)");
  if (name.empty()) return;
  // Only a name without a suffix gets one: "plot" becomes "plot.wmf", while "plot.dat" is kept,
  // though the content is a metafile in both cases.
  if (QFileInfo(QString::fromStdString(name)).suffix().isEmpty()) name += ".wmf";
  std::string error;
  if (!SavePlaceableMetafile(Chart1->Picture(), name, &error))
    platform::MessageBox(LangText(kCannotSave) + name + "\n" + error, "curveplot", platform::mbOK,
                         platform::miError);
}

}  // namespace forms
