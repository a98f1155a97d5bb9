// The collection page's start and stop, its poll timer, the data file's
// name, and the viewer that lists a current-values file in the report pane.
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>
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
#include "platform/FileErrorReason.h"
#include "platform/FileHoldsText.h"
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

namespace {
// The status bar's word on each record, the file chosen for the viewer, the
// file dialogs and the viewer's question.
constexpr Text3 kRecordWritten = {"DATA WRITTEN TO THE FILE ", "ЗАПИСЬ ДАННЫХ В ФАЙЛ ВЫПОЛНЕНА: ",
                                  "ДАНІ ЗАПИСАНО У ФАЙЛ "};
constexpr Text3 kRecordFailed = {"ERROR WRITING DATA TO THE FILE ", "ОШИБКА ЗАПИСИ ДАННЫХ В ФАЙЛ ",
                                 "ПОМИЛКА ЗАПИСУ ДАНИХ У ФАЙЛ "};
constexpr Text3 kRecordNoFile = {"The file to write to does not exist: ", "Файл для записи не существует: ",
                                 "Файл для запису не існує: "};
// A period the timer cannot run, and a data file that cannot be made: the
// collection does not start.
constexpr Text3 kPeriodRefused = {" The collection is not started: ", " Сбор данных не начат: ",
                                  " Збір даних не розпочато: "};
constexpr Text3 kPeriodRange = {" minutes is outside ", " минут вне пределов ", " хвилин поза межами "};
constexpr Text3 kPeriodNoNumber = {" is not a number of minutes ", " не число минут ", " не число хвилин "};
constexpr Text3 kFileRefused = {" The collection is not started: the data file cannot be created ",
                                " Сбор данных не начат: файл данных не создан ",
                                " Збір даних не розпочато: файл даних не створено "};
constexpr Text3 kViewedFile = {"File connected: ", "Подключен файл :", "Підключено файл: "};
// Followed by " (<why>): <path>".
constexpr Text3 kViewedNotRead = {"The file was not read", "Файл не прочитан", "Файл не прочитано"};
constexpr Text3 kDataFileTitle = {"Data file", "Файл данных Flash", "Файл даних"};
constexpr Text3 kDataFileFilter = {"Current values (*.cnl);;All types (*.*)", "Текущие значения (*.cnl);;Все типы (*.*)",
                                   "Поточні значення (*.cnl);;Усі типи (*.*)"};
constexpr Text3 kOpenViewedTitle = {"Open a current-values file", "Открыть Файл текущих значений",
                                    "Відкрити файл поточних значень"};
constexpr Text3 kOpenViewedFilter = {"Current-values file (*.cnl);;All formats (*.*)",
                                     "Файл текущих значений (*.cnl);;Все форматы (*.*)",
                                     "Файл поточних значень (*.cnl);;Усі формати (*.*)"};
constexpr Text3 kShowViewed = {"Show the data of the current-values file? ", "Показать данные файла текущих значений? ",
                               "Показати дані файлу поточних значень? "};
constexpr Text3 kAttention = {"Attention. ", "Внимание. ", "Увага. "};
}  // namespace

void TUserForm::CreateCollectionPage(TPageFlow& flow) {
  // One column: what starts and stops the collection and where it writes,
  // the state of both channels, each channel's values in its own group, the
  // copies of both, and the chart with its switches at the bottom.
  QWidget* parent = flow.Parent();
  auto* page = new QWidget(parent);
  page->setObjectName("CollectionColumn");
  flow.Add(page, 3);
  PathLog = NamedEdit("PathLog", "", page);
  TimeRepeat = NamedEdit("TimeRepeat", "", page);
  PathLog->setEnabled(false);
  // The period is a few digits: its field is no wider than they need.
  components::FitFieldToTexts(*TimeRepeat, {"9999,99"});
  TimeRepeat->setSizePolicy(QSizePolicy::Fixed, TimeRepeat->sizePolicy().verticalPolicy());
  Start = new TSpeedButton("Start", "Старт", 15, page);
  Stop = new TSpeedButton("Stop", "Стоп", 15, page);
  Stop->SetDown(true);
  QPushButton* choose = NamedButton("SpeedButton15", "...", page);
  // The chooser is a small button beside its path.
  choose->setMaximumWidth(4 * choose->fontMetrics().horizontalAdvance(choose->text()));
  QPushButton* open = NamedButton("BitBtn4", "Открыть файл  cnl ", page);
  ProgressBarTimeRepeat = new QProgressBar(page);
  ProgressBarTimeRepeat->setObjectName("ProgressBarTimeRepeat");
  ProgressBarTimeRepeat->setValue(0);
  ViewCH1 = new QCheckBox("график ВЧ", page);
  ViewCH1->setObjectName("ViewCH1");
  ViewCH2 = new QCheckBox("график НЧ", page);
  ViewCH2->setObjectName("ViewCH2");
  ViewCH1->setChecked(true);
  ViewCH2->setChecked(true);
  QPushButton* clear = NamedButton("BitBtn14", "Очистить", page);
  // The captions, the check box, the group boxes and the channels'
  // labelled edits of the caption sets.
  CreateListedControls(*this, "AutoUpdate", nullptr, page);
  SaveToFile = findChild<QCheckBox*>("SaveToFile");
  auto named = [this](const char* name) { return findChild<QWidget*>(name); };

  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(0, 0, 0, 0);

  // The period with its caption and unit, Start and Stop; the file.
  auto* controls = new QGridLayout;
  controls->addWidget(named("Repeat"), 0, 0);
  auto* period = new QHBoxLayout;
  period->addWidget(TimeRepeat);
  period->addWidget(named("RepeatText"));
  period->addStretch(1);
  period->addWidget(Start);
  period->addWidget(Stop);
  controls->addLayout(period, 0, 1, 1, 2);
  controls->addWidget(SaveToFile, 1, 0, 1, 3);
  controls->addWidget(named("PathLogText"), 2, 0);
  auto* file = new QHBoxLayout;
  file->addWidget(PathLog, 1);
  file->addWidget(choose);
  controls->addLayout(file, 2, 1, 1, 2);
  controls->addWidget(ProgressBarTimeRepeat, 3, 0, 1, 2);
  controls->addWidget(open, 3, 2);
  controls->setColumnStretch(1, 1);
  column->addLayout(controls);

  // The alarm states of both channels side by side.
  auto* state = qobject_cast<QGroupBox*>(named("CondText"));
  auto* stateGrid = new QGridLayout(state);
  stateGrid->addWidget(named("Cond1Text"), 0, 1);
  stateGrid->addWidget(named("Cond2Text"), 0, 2);
  const char* const stateCaption[3] = {"Ptext", "Ttext", "Qtext"};
  const char* const stat[3] = {"StatP", "StatT", "StatQ"};
  for (int k = 0; k < 3; ++k) {
    stateGrid->addWidget(named(stateCaption[k]), k + 1, 0);
    for (int c = 0; c < 2; ++c) {
      auto* label = new QLabel(state);
      label->setObjectName(QString(stat[k]) + (c == 0 ? "" : "2"));
      StatLabel[c][k] = label;
      stateGrid->addWidget(label, k + 1, c + 1);
    }
  }
  stateGrid->setColumnStretch(1, 1);
  stateGrid->setColumnStretch(2, 1);
  column->addWidget(state);

  CreateCollectionControls();
  for (const char* group : {"Channel1", "Channel2", "Channels12"}) column->addWidget(named(group));

  // The chart below everything else, its switches above it.
  auto* chartRow = new QHBoxLayout;
  chartRow->addWidget(ViewCH1);
  chartRow->addWidget(ViewCH2);
  chartRow->addStretch(1);
  chartRow->addWidget(clear);
  column->addLayout(chartRow);
  Chart1 = new forms::TChart(page);
  Chart1->setObjectName("Chart1");
  Chart1->setMinimumHeight(220);
  Chart1->SetTitle("Рабочий расход Qw, м3/ч");
  column->addWidget(Chart1);
  BitBtn14Click();  // the two series
}

void TUserForm::CreateCollectionControls() {
  // Per channel its thirteen values two a row (four whole values side by
  // side are wider than the window) and its ten-line log, in the channel's
  // group; the copies of both channels in theirs.
  const char* const values[] = {"Vw", "Vs", "Vc", "Aw", "Ac", "Qw", "Qc", "Pn", "Tn", "Pw", "Tw", "Cf", "K"};
  for (int c = 0; c < 2; ++c) {
    const QString n = QString::number(c + 1);
    auto* group = findChild<QGroupBox*>("Channel" + n);
    auto* grid = new QGridLayout(group);
    int at = 0;
    for (const char* v : values) {
      const QString name = QString(v) + n + "_now";
      auto* e = findChild<TLabeledEdit*>(name);
      if (!e) {
        // The pressures and temperatures name themselves in every language.
        e = new TLabeledEdit(name, group);
        e->EditLabel->setText(v);
        // The widest texts of every language: the units' letters differ.
        QStringList widest;
        for (uint16_t language : {0, 1, 2})
          widest << QString::fromStdString(PressureNowText(language, -99.99999))
                 << QString::fromStdString(TemperatureNowText(language, -999.999));
        components::FitFieldToTexts(*e->Edit, widest);
      }
      e->setParent(group);
      grid->addWidget(e, at / 2, at % 2);
      ++at;
    }
    auto* log = new QListWidget(group);
    log->setObjectName("LogDev" + n);
    for (int line = 1; line <= 10; ++line) log->addItem(QString("%1 ------------------").arg(line, 2, 10, QChar('0')));
    // As high as its ten lines, no emptier.
    log->setFixedHeight(10 * log->sizeHintForRow(0) + 2 * log->frameWidth() + 2);
    grid->addWidget(log, (at + 1) / 2, 0, 1, 2);
    (c == 0 ? LogDev1 : LogDev2) = log;
  }
  auto* both = findChild<QGroupBox*>("Channels12");
  auto* grid = new QGridLayout(both);
  int row = 0;
  for (const char* v : {"Vw", "Qw", "Qc"}) {
    for (int c = 0; c < 2; ++c) {
      const QString n = QString::number(c + 1);
      auto* caption = new QLabel(QString(v) + n, both);
      const QString name = "ADD_" + QString(v) + n + "_now";
      grid->addWidget(caption, row, c * 2);
      grid->addWidget(NamedEdit(name.toUtf8().constData(), "", both), row, c * 2 + 1);
    }
    ++row;
  }
  grid->setColumnStretch(1, 1);
  grid->setColumnStretch(3, 1);
}

void TUserForm::WireCollectionHandlers() {
  Start->OnClick = [this] { StartClick(); };
  Stop->OnClick = [this] { StopClick(); };
  TimerRepeatInfo.OnTimer = [this] { platform::SafeCall("TimerRepeatInfo", [this] { TimerRepeatInfoTimer(); }); };
  FileView.OnTimer = [this] { platform::SafeCall("FileView", [this] { FileViewTimer(); }); };
}

void TUserForm::StartClick() {
  // Everything is checked before anything starts or is made: a period the
  // timer cannot run (0 would poll once and never again, a larger one
  // than an int of milliseconds would overflow), then the data file.
  const std::string period = TimeRepeat->text().toStdString();
  const std::optional<double> minutes = ReadEntryNumber(period);
  if (!minutes || !RepeatPeriodRuns(*minutes)) {
    const std::string caption = findChild<QLabel*>("Repeat")->text().toStdString();
    const std::string range = "(" + platform::FloatToStrFixed(kRepeatMinutesMin, 8, 2) + " .. " +
                              platform::FloatToStrFixed(kRepeatMinutesMax, 8, 0) + ")";
    Log(kPeriodRefused, caption + " \"" + period + "\"" +
                            InLanguage(minutes ? kPeriodRange : kPeriodNoNumber, Language) + range);
    SelectLastLogLine();
    Stop->SetDown(true);
    return;
  }
  CurrentValuesDataPath = PathLog->text().toStdString();
  int error = 0;
  if (!CreateCurrentValuesFile(CurrentValuesDataPath, &error) && SaveToFile->isChecked()) {
    // The operator asked for a record of each poll: a collection that
    // could record none is not started (a poll without a record is had by
    // clearing the box).
    Log(kFileRefused, "\"" + CurrentValuesDataPath + "\": " + platform::FileErrorReason(error, Language));
    SelectLastLogLine();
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
      platform::SaveFileName(InLanguage(kDataFileTitle, Language), "", InLanguage(kDataFileFilter, Language));
  if (path.empty()) return;
  // A name typed without an extension gets the one the viewer lists.
  if (QFileInfo(QString::fromStdString(path)).suffix().isEmpty()) path += ".cnl";
  // The name is kept in the settings file for the next start.
  const auto* caption = findChild<QLabel*>("PathLogText");
  if (!platform::FileHoldsOrSay(path, SettingsPath(), caption ? caption->text().toStdString() : "FileLog")) return;
  CurrentValuesDataPath = path;
  PathLog->setText(QString::fromStdString(path));
}

void TUserForm::loadfileClick() {
  const std::string path = platform::OpenFileName(InLanguage(kOpenViewedTitle, Language), "", InLanguage(kOpenViewedFilter, Language));
  if (path.empty()) return;
  ViewerCounter = 0;
  CurrentValuesViewPath = path;
  if (!QFileInfo::exists(QString::fromStdString(path))) return;
  L1->setText(QString::fromStdString(InLanguage(kViewedFile, Language) + path));
  if (platform::MessageBox(InLanguage(kShowViewed, Language), InLanguage(kAttention, Language), platform::mbYesNo) !=
      platform::mrYes)
    return;
  FileView.SetEnabled(false);
  Viewer.Close();
  int error = 0;
  if (!Viewer.Open(path, &error)) {
    L1->setText(QString::fromStdString(InLanguage(kViewedNotRead, Language) + (" (" + platform::FileErrorReason(error, Language)) +
                                       "): " + path));
    return;
  }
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
  ShownFirst = DisplayCounter == 0;
  for (int c = 0; c < 2; ++c) {
    ShownTotals[c] = Blocks.CurrentRam.Totals[c];
    ShownState[c] = Blocks.CurrentRam.State[c];
    const SModuleTotals_K47& t = ShownTotals[c];
    const double volumes[5] = {t.VolumeWorking, t.VolumeTotal, t.VolumeStandard, t.VolumeWorkingAlarm,
                               t.VolumeStandardAlarm};
    for (int i = 0; i < 5; ++i) ShownBaseline[c][i] = Baseline[c][i];
    if (!BaselineTaken[c]) {
      for (int i = 0; i < 5; ++i) Baseline[c][i] = volumes[i];
      BaselineTaken[c] = true;
    }
  }
  ShowChannelValues(Language);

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

  ShowChannelAlarms(Language);

  // The record of the selected channel.
  if (!SaveToFile->isChecked()) return;
  const SCurrentValuesRec rec = MakeCurrentValuesRec(Blocks.CurrentRam, ModuleIndex);
  int error = 0;
  switch (AppendCurrentValuesRec(CurrentValuesDataPath, rec, &error)) {
    case AppendResult::kWritten:
      L1->setText(QString::fromStdString(InLanguage(kRecordWritten, Language) + CurrentValuesDataPath));
      break;
    case AppendResult::kFailed:
      L1->setText(QString::fromStdString(InLanguage(kRecordFailed, Language) + CurrentValuesDataPath +
                                         (error != 0 ? ": " + platform::FileErrorReason(error, Language) : std::string())));
      break;
    case AppendResult::kMissing:
      L1->setText(QString::fromStdString(InLanguage(kRecordNoFile, Language) + CurrentValuesDataPath));
      break;
  }
}

// The values shown last, their units in `language`: at each display, and
// again when the language changes.
void TUserForm::ShowChannelValues(int language) {
  const uint16_t lang = uint16_t(language);
  for (int c = 0; c < 2; ++c) {
    const SModuleTotals_K47& t = ShownTotals[c];
    const SModuleState_K47& s = ShownState[c];
    const std::string n = std::to_string(c + 1) + "_now";
    const double volumes[5] = {t.VolumeWorking, t.VolumeTotal, t.VolumeStandard, t.VolumeWorkingAlarm,
                               t.VolumeStandardAlarm};
    const char* const names[5] = {"Vw", "Vs", "Vc", "Aw", "Ac"};
    for (int i = 0; i < 5; ++i)
      SetNow(*this, names[i] + n, VolumeNowText(lang, volumes[i], ShownBaseline[c][i], ShownFirst, i == 1 ? 5 : 3));
    SetNow(*this, "Qw" + n, FlowNowText(t.WorkingFlow));
    SetNow(*this, "Qc" + n, FlowNowText(t.WorkingFlow, s.Cf));
    SetNow(*this, "Pn" + n, PressureNowText(lang, s.Pn));
    SetNow(*this, "Pw" + n, PressureNowText(lang, s.Pw));
    SetNow(*this, "Tn" + n, TemperatureNowText(lang, s.Tn));
    SetNow(*this, "Tw" + n, TemperatureNowText(lang, s.Tw));
    SetNow(*this, "Cf" + n, platform::FloatToStrFixed(s.Cf, 8, 6));
    SetNow(*this, "K" + n, platform::FloatToStrFixed(s.K, 8, 7));
  }
  for (const char* name : {"Vw1_now", "Vw2_now", "Qw1_now", "Qw2_now", "Qc1_now", "Qc2_now"})
    SetNow(*this, std::string("ADD_") + name, NowText(*this, name));
}

// Alarm states of the values shown last: the label's text and colour, the
// value's colour with it.
void TUserForm::ShowChannelAlarms(int language) {
  for (int c = 0; c < 2; ++c) {
    const std::string n = std::to_string(c + 1) + "_now";
    const ChannelAlarms a = ChannelAlarmStates(ShownTotals[c], language);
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
