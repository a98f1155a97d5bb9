// The collection page's start and stop, its poll timer, the data file's
// name, and the viewer that lists a current-values file in the report pane.
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QPushButton>
#include <QFileInfo>
#include <QLineSeries>
#include <QListWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>

#include "components/FieldWidth.h"
#include "forms/chart/TChart.h"
#include "platform/Convert.h"
#include "platform/MessageService.h"
#include "platform/FormatSettings.h"
#include "platform/WallClock.h"
#include "setupdesk/collect/ChannelAlarms.h"
#include "setupdesk/forms/FontColor.h"
#include "setupdesk/forms/LabeledEdit.h"
#include "setupdesk/forms/ListedControls.h"
#include "setupdesk/forms/PageFlow.h"
#include "platform/SafeCall.h"
#include "setupdesk/collect/ChannelTexts.h"
#include "setupdesk/forms/EntryNumbers.h"
#include "setupdesk/forms/MainconfGlobals.h"
#include "setupdesk/forms/SpeedButton.h"
#include "setupdesk/forms/UserForm.h"

namespace setupdesk {

void TUserForm::CreateCollectionPage(TPageFlow& flow) {
  // The path, the period and the check box.
  QWidget* parent = flow.Parent();
  PathLog = NamedEdit("PathLog", "", parent);
  TimeRepeat = NamedEdit("TimeRepeat", "", parent);
  flow.Add(PathLog, 2);
  flow.Add(TimeRepeat);
  PathLog->setEnabled(false);
  Start = new TSpeedButton("Start", "Старт", 15, parent);
  Stop = new TSpeedButton("Stop", "Стоп", 15, parent);
  Stop->SetDown(true);
  flow.Add(Start);
  flow.Add(Stop);
  flow.Add(NamedButton("SpeedButton15", "...", parent));
  flow.Add(NamedButton("BitBtn4", "Открыть файл  cnl ", parent));
  auto* channels = new QWidget(parent);
  CreateCollectionControls(channels);
  flow.Add(channels, 3);
  flow.Next();
  CreateListedControls(*this, "AutoUpdate", &flow, parent);
  SaveToFile = findChild<QCheckBox*>("SaveToFile");
  ProgressBarTimeRepeat = new QProgressBar(parent);
  ProgressBarTimeRepeat->setObjectName("ProgressBarTimeRepeat");
  ProgressBarTimeRepeat->setValue(0);
  flow.Add(ProgressBarTimeRepeat, 3);
}

void TUserForm::CreateCollectionControls(QWidget* page) {
  // Per channel the values a caption set does not name (two a row: four
  // whole values side by side are wider than the window), the ten-line log
  // and the state labels; then the copies of both channels and the chart.
  constexpr int kChannelRows = 4;
  auto* grid = new QGridLayout(page);
  const char* const stat[3] = {"StatP", "StatT", "StatQ"};
  for (int c = 0; c < 2; ++c) {
    const QString n = QString::number(c + 1);
    int column = 0;
    for (const char* v : {"Pn", "Tn", "Pw", "Tw"}) {
      auto* e = new TLabeledEdit(QString(v) + n + "_now", page);
      e->EditLabel->setText(v);
      // Wide enough for the widest text of the value's format.
      components::FitFieldToTexts(*e->Edit, {QString::fromStdString(PressureNowText(-99.99999)),
                                             QString::fromStdString(TemperatureNowText(-999.999))});
      grid->addWidget(e, c * kChannelRows + column / 2, column % 2);
      ++column;
    }
    for (int k = 0; k < 3; ++k) {
      auto* label = new QLabel(page);
      label->setObjectName(QString(stat[k]) + (c == 0 ? "" : "2"));
      StatLabel[c][k] = label;
      grid->addWidget(label, c * kChannelRows + 2, k);
    }
    auto* log = new QListWidget(page);
    log->setObjectName("LogDev" + n);
    for (int line = 1; line <= 10; ++line) log->addItem(QString("%1 ------------------").arg(line, 2, 10, QChar('0')));
    grid->addWidget(log, c * kChannelRows + 3, 0, 1, 4);
    (c == 0 ? LogDev1 : LogDev2) = log;
  }
  int column = 0;
  for (const char* name : {"ADD_Vw1_now", "ADD_Vw2_now", "ADD_Qw1_now", "ADD_Qw2_now", "ADD_Qc1_now", "ADD_Qc2_now"})
    grid->addWidget(NamedEdit(name, "", page), 2 * kChannelRows + column / 3, column % 3), ++column;
  ViewCH1 = new QCheckBox("график ВЧ", page);
  ViewCH1->setObjectName("ViewCH1");
  ViewCH2 = new QCheckBox("график НЧ", page);
  ViewCH2->setObjectName("ViewCH2");
  ViewCH1->setChecked(true);
  ViewCH2->setChecked(true);
  grid->addWidget(ViewCH1, 2 * kChannelRows + 2, 0);
  grid->addWidget(ViewCH2, 2 * kChannelRows + 2, 1);
  grid->addWidget(NamedButton("BitBtn14", "Очистить", page), 2 * kChannelRows + 2, 2);
  Chart1 = new forms::TChart(page);
  Chart1->setObjectName("Chart1");
  Chart1->setMinimumHeight(220);
  grid->addWidget(Chart1, 2 * kChannelRows + 3, 0, 1, 4);
  BitBtn14Click();  // the two series
}

void TUserForm::WireCollectionHandlers() {
  Start->OnClick = [this] { StartClick(); };
  Stop->OnClick = [this] { StopClick(); };
  TimerRepeatInfo.OnTimer = [this] { platform::SafeCall("TimerRepeatInfo", [this] { TimerRepeatInfoTimer(); }); };
  FileView.OnTimer = [this] { platform::SafeCall("FileView", [this] { FileViewTimer(); }); };
}

void TUserForm::StartClick() {
  CurrentValuesDataPath = PathLog->text().toStdString();
  CreateCurrentValuesFile(CurrentValuesDataPath);
  const std::string period = TimeRepeat->text().toStdString();
  const std::optional<double> minutes = ReadEntryNumber(period);
  if (!minutes || *minutes < 0) {
    // The collection does not start on a period that is no number.
    LogBadNumber("TimeRepeat", period);
    Stop->SetDown(true);
    return;
  }
  TimerRepeatInfo.SetEnabled(false);
  TimerRepeatInfo.SetInterval(RepeatIntervalMs(*minutes));
  ExchangeStep = Sequencer->CollectionPollStep();
  if (Transf) Transf();
  CollectionRunning = true;
}

void TUserForm::StopClick() {
  TimerRepeatInfo.SetEnabled(false);
  ProgressBarTimeRepeat->setValue(0);
  ExchangeStep = 0xFFFF;
  CollectionRunning = false;
  Sequencer->CollectionStopped();
  BaselineTaken[0] = BaselineTaken[1] = false;
}

void TUserForm::TimerRepeatInfoTimer() {
  TimerRepeatInfo.SetEnabled(false);
  if (Sequencer->CollectionLineLost() && !Internet->Down()) {
    // The port the line was lost on, opened again at each period; quietly
    // until it opens (the loss was said once).
    if (!ReopenSerialPort()) {
      TimerRepeatInfo.SetEnabled(true);
      return;
    }
    Sequencer->CollectionLineBack(adv_port->currentText().toStdString());
  }
  // After a lost line the corrector is known again before the next record.
  ExchangeStep = Sequencer->CollectionPollStep();
  if (Transf) Transf();
}

void TUserForm::SpeedButton15Click() {
  std::string path =
      platform::SaveFileName("Файл данных Flash", "", "Текущие значения (*.cnl);;Все типы (*.*)");
  if (path.empty()) return;
  // A name typed without an extension gets the one the viewer lists.
  if (QFileInfo(QString::fromStdString(path)).suffix().isEmpty()) path += ".cnl";
  CurrentValuesDataPath = path;
  PathLog->setText(QString::fromStdString(path));
}

void TUserForm::loadfileClick() {
  const std::string path = platform::OpenFileName("Открыть Файл текущих значений", "",
                                                  "Файл текущих значений (*.cnl);;Все форматы (*.*)");
  if (path.empty()) return;
  ViewerCounter = 0;
  CurrentValuesViewPath = path;
  if (!QFileInfo::exists(QString::fromStdString(path))) return;
  L1->setText("Подключен файл :" + QString::fromStdString(path));
  if (platform::MessageBox("Показать данные файла текущих значений? ", "Внимание. ", platform::mbYesNo) !=
      platform::mrYes)
    return;
  FileView.SetEnabled(false);
  Viewer.Close();
  if (!Viewer.Open(path)) return;
  Panel10->hide();
  FileView.SetEnabled(true);
}

void TUserForm::FileViewTimer() {
  if (!Viewer.Next(ViewerRecord)) {
    FileView.SetEnabled(false);
    Viewer.Close();
    // The bytes after the last whole record are no record: say so rather
    // than list them or pass them over in silence.
    if (Viewer.TailCut()) L1->setText(QString::fromUtf8(kCurrentValuesTailCut));
    return;
  }
  ++ViewerCounter;
  ShowTXT();
}

namespace {
QLineEdit* NowEdit(const TUserForm& form, const std::string& name) {
  QWidget* w = qobject_cast<QWidget*>(form.Named(name.c_str()));
  if (auto* labeled = dynamic_cast<TLabeledEdit*>(w)) return labeled->Edit;
  return qobject_cast<QLineEdit*>(w);
}
void SetNow(const TUserForm& form, const std::string& name, const std::string& text) {
  if (QLineEdit* e = NowEdit(form, name)) e->setText(QString::fromStdString(text));
}
std::string NowText(const TUserForm& form, const std::string& name) {
  QLineEdit* e = NowEdit(form, name);
  return e ? e->text().toStdString() : std::string();
}
}  // namespace

void TUserForm::ViewCurrentDataRepeat() {
  const std::string stamp = platform::DateTimeToStr(platform::Now());
  const bool first = DisplayCounter == 0;
  for (int c = 0; c < 2; ++c) {
    const SModuleTotals_K47& t = Blocks.CurrentRam.Totals[c];
    const SModuleState_K47& s = Blocks.CurrentRam.State[c];
    const std::string n = std::to_string(c + 1) + "_now";
    const double volumes[5] = {t.VolumeWorking, t.VolumeTotal, t.VolumeStandard, t.VolumeWorkingAlarm,
                               t.VolumeStandardAlarm};
    const char* const names[5] = {"Vw", "Vs", "Vc", "Aw", "Ac"};
    for (int i = 0; i < 5; ++i)
      SetNow(*this, names[i] + n, VolumeNowText(volumes[i], Baseline[c][i], first, i == 1 ? 5 : 3));
    if (!BaselineTaken[c]) {
      for (int i = 0; i < 5; ++i) Baseline[c][i] = volumes[i];
      BaselineTaken[c] = true;
    }
    SetNow(*this, "Qw" + n, FlowNowText(t.WorkingFlow));
    SetNow(*this, "Qc" + n, FlowNowText(t.WorkingFlow, s.Cf));
    SetNow(*this, "Pn" + n, PressureNowText(s.Pn));
    SetNow(*this, "Pw" + n, PressureNowText(s.Pw));
    SetNow(*this, "Tn" + n, TemperatureNowText(s.Tn));
    SetNow(*this, "Tw" + n, TemperatureNowText(s.Tw));
    SetNow(*this, "Cf" + n, platform::FloatToStrFixed(s.Cf, 8, 6));
    SetNow(*this, "K" + n, platform::FloatToStrFixed(s.K, 8, 7));
  }
  for (const char* name : {"Vw1_now", "Vw2_now", "Qw1_now", "Qw2_now", "Qc1_now", "Qc2_now"})
    SetNow(*this, std::string("ADD_") + name, NowText(*this, name));

  // The flow chart: one point per display for each channel shown.
  QCheckBox* shown[2] = {ViewCH1, ViewCH2};
  for (int c = 0; c < 2; ++c) {
    if (!shown[c]->isChecked()) continue;
    Chart1->AddXY(c, ChartPoints[c]++, Blocks.CurrentRam.Totals[c].WorkingFlow * 0.001, QString::fromStdString(stamp));
  }
  Chart1->Refresh();

  // The ten-line logs, overwritten round.
  QListWidget* logs[2] = {LogDev1, LogDev2};
  const int line = static_cast<int>(DisplayCounter % 10);
  for (int c = 0; c < 2; ++c) {
    const std::string n = std::to_string(c + 1) + "_now";
    logs[c]->item(line)->setText(QString::fromStdString(stamp + "  Tn = " + NowText(*this, "Tn" + n) + "  Pn = " +
                                                        NowText(*this, "Pn" + n)));
    logs[c]->setCurrentRow(line);
  }
  ProgressBarTimeRepeat->setValue(0);
  ++DisplayCounter;

  // Alarm states: the label's text and colour, the value's colour with it.
  for (int c = 0; c < 2; ++c) {
    const std::string n = std::to_string(c + 1) + "_now";
    const ChannelAlarms a = ChannelAlarmStates(Blocks.CurrentRam.Totals[c], Language);
    const struct {
      QLabel* label;
      const ChannelAlarmLabel& state;
      const char* value;
    } rows[3] = {{StatLabel[c][0], a.pressure, "Pn"}, {StatLabel[c][1], a.temperature, "Tn"}, {StatLabel[c][2], a.flow, "Qw"}};
    for (const auto& r : rows) {
      r.label->setText(QString::fromStdString(r.state.text));
      SetFontColor(r.label, r.state.alarm ? QColor(Qt::red) : QColor(Qt::darkGreen));
      if (QLineEdit* e = NowEdit(*this, r.value + n)) SetFontColor(e, r.state.alarm ? QColor(Qt::red) : QColor(Qt::black));
    }
  }

  // The record of the selected channel.
  if (!SaveToFile->isChecked()) return;
  const SCurrentValuesRec rec = MakeCurrentValuesRec(Blocks.CurrentRam, ModuleIndex);
  switch (AppendCurrentValuesRec(CurrentValuesDataPath, rec)) {
    case AppendResult::kWritten:
      L1->setText("ЗАПИСЬ ДАННЫХ В ФАЙЛ ВЫПОЛНЕНА" + QString::fromStdString(CurrentValuesDataPath));
      break;
    case AppendResult::kFailed: L1->setText("ОШИБКА ЗАПИСИ ДАННЫХ В ФАЙЛ"); break;
    case AppendResult::kMissing: L1->setText("Файл для записи не сущесвует"); break;
  }
}

void TUserForm::BitBtn14Click() {
  while (Chart1->SeriesCount() > 0) Chart1->RemoveSeries(0);
  const QColor colours[2] = {Qt::red, Qt::green};
  for (int c = 0; c < 2; ++c) {
    Chart1->AddSeries(QString::number(c + 1));
    Chart1->Series(c)->setColor(colours[c]);
    ChartPoints[c] = 0;
  }
  Chart1->Refresh();
}

void TUserForm::ShowTXT() {
  adv_AllDataText->appendPlainText(QString::fromStdString(CurrentValuesLine(ViewerRecord, ViewerCounter)));
}

}  // namespace setupdesk
