// The collection page's start and stop, its poll timer, the data file's
// name, and the viewer that lists a current-values file in the report pane.
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>

#include "platform/MessageService.h"
#include "platform/SafeCall.h"
#include "setupdesk/collect/ChannelTexts.h"
#include "setupdesk/forms/EntryNumbers.h"
#include "setupdesk/forms/MainconfGlobals.h"
#include "setupdesk/forms/SpeedButton.h"
#include "setupdesk/forms/UserForm.h"

namespace setupdesk {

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
  ExchangeStep = 10;
  if (Transf) Transf();
  CollectionRunning = true;
}

void TUserForm::StopClick() {
  TimerRepeatInfo.SetEnabled(false);
  ProgressBarTimeRepeat->setValue(0);
  ExchangeStep = 0xFFFF;
  CollectionRunning = false;
  BaselineTaken[0] = BaselineTaken[1] = false;
}

void TUserForm::TimerRepeatInfoTimer() {
  TimerRepeatInfo.SetEnabled(false);
  ExchangeStep = 10;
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
    return;
  }
  ++ViewerCounter;
  ShowTXT();
}

void TUserForm::ShowTXT() {
  adv_AllDataText->appendPlainText(QString::fromStdString(CurrentValuesLine(ViewerRecord, ViewerCounter)));
}

}  // namespace setupdesk
