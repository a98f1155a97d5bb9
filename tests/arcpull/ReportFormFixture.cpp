#include "arcpull/ReportFormFixture.h"

#include <QCheckBox>
#include <QDateTime>
#include <QProcess>
#include <QRegularExpression>
#include <QTimeZone>

#include "support/DialogRecorder.h"

namespace arcpulltest {

uint32_t ReportSec(int year, int month, int day, int hour, int minute) {
  const QDateTime base(QDate(2000, 1, 1), QTime(0, 0), Qt::UTC);
  return static_cast<uint32_t>(base.secsTo(QDateTime(QDate(year, month, day), QTime(hour, minute), Qt::UTC)));
}

uint32_t ReportPT(uint32_t pressure, const std::optional<int>& celsiusHundredths) {
  const uint32_t t = celsiusHundredths ? static_cast<uint32_t>(*celsiusHundredths + 4315) : 0;
  return (t << 18) | (pressure & 0x3FFFF);
}

ReportFormFixture::ReportFormFixture() {
  folder = root.Path();
  fixtures::WriteReestr0701(folder, "70101");
  reestr = std::make_unique<platform::TIniFile>(folder + "/K47Reestr.ini");
  catalogue.SetLanguage(1);
  auto printer = std::make_unique<printsvc::TVirtualPrintDevice>(600);
  printer_ = printer.get();
  previousPrinter_ = printsvc::SetCurrentPrinter(std::move(printer));
  form = std::make_unique<TFprView>();
  form->PageRecorder = &recorder;
  form->Langvige = &catalogue;
  form->ReestrIni = reestr.get();
  form->PmaxText = "1.6000";
  form->ContractHourText = "10";
  testsupport::DialogRecorder::Instance().Clear();
}

ReportFormFixture::~ReportFormFixture() {
  form.reset();
  table.SetActive(false);
  printsvc::SetCurrentPrinter(std::move(previousPrinter_));
}

void ReportFormFixture::Append(fixtures::TTable0701 t, const std::vector<fixtures::TimedRecord0701>& rows) {
  ASSERT_TRUE(fixtures::AppendRows0701(folder, t, rows));
}

void ReportFormFixture::SetReestr(const std::string& key, const std::string& value) {
  reestr->WriteString("DeviceInfo", key, value);
}

TVQCustomTable& ReportFormFixture::Open(fixtures::TTable0701 t) {
  table.SetActive(false);
  table.SetPath(folder);
  table.SetTableName(ArchiveTables0701::TableName(t));
  table.ReadOnly = true;
  table.SetActive(true);
  EXPECT_TRUE(table.GetActive());
  return table;
}

void ReportFormFixture::Print(int kind, const std::string& fromText, const std::string& toText,
                              const std::string& answer) {
  form->Table = &table;
  form->ReportKind = kind;
  form->SetPeriodTexts(fromText, toText);
  form->PreparePages();
  testsupport::DialogRecorder::Instance().AnswerText(answer);
  form->Button1Click();
}

void ReportFormFixture::PrintToFile(int kind, const std::string& fromText, const std::string& toText,
                                   const std::string& path) {
  form->CheckBox1->setChecked(true);
  testsupport::DialogRecorder::Instance().AnswerText("ok");
  testsupport::DialogRecorder::Instance().AnswerText(path);
  form->Table = &table;
  form->ReportKind = kind;
  form->SetPeriodTexts(fromText, toText);
  form->PreparePages();
  form->Button1Click();
}

std::string PdfText(const std::string& pdf) {
  QProcess p;
  p.start("pdftotext", {"-layout", QString::fromStdString(pdf), "-"});
  p.waitForFinished(60000);
  return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0 ? p.readAllStandardOutput().toStdString()
                                                                      : std::string();
}

int PdfPages(const std::string& pdf) {
  QProcess p;
  p.start("pdfinfo", {QString::fromStdString(pdf)});
  p.waitForFinished(60000);
  const QString info = QString::fromUtf8(p.readAllStandardOutput());
  const QRegularExpressionMatch m = QRegularExpression("Pages:\\s+(\\d+)").match(info);
  return m.hasMatch() ? m.captured(1).toInt() : 0;
}

}  // namespace arcpulltest
