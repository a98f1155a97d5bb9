// The forms plugged into the main window: a simulated corrector is
// registered through the new-connection dialog, its settings are changed
// and it is removed again, each step followed by the window's rescan.
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include "components/EditDigital.h"
#include "netdesk/DeskFixture.h"
#include "netdesk/DeskForms.h"
#include "netdesk/NetDeskSettings.h"
#include "netdesk/TFR80K47MMain.h"
#include "netdesk/TFPrint.h"
#include "netdesk/TFPrintGrup.h"
#include "netdesk/TFR80MSetup.h"
#include "netdesk/TFR80M_NewConnect.h"
#include "netdesk/TFR80M_NewConnectLoger.h"
#include "netdesk/TFSetupDevice.h"
#include "netdesk/TF_RemoveDevice.h"
#include "platform/Clock.h"
#include "platform/IniFile.h"
#include "platform/MessageService.h"
#include "platform/Paths.h"
#include "platform/TestSeams.h"
#include "sim/PtyDevice.h"
#include "support/DialogRecorder.h"

using namespace netdesk;

namespace netdesk_test {
namespace {

class DeskFormsTest : public DeskFixture {
 protected:
  void SetUp() override {
    DeskFixture::SetUp();
    platform::SetTimeScale(0.05);
    auto model = sim::MakeModel(0x0701, 7);
    model->SerialDevice = 40123;
    model->IDDevice = 99;
    line_ = std::make_unique<sim::PtyDevice>(std::move(model));
    line_->Slave().SetEcho(true);
    WriteSettings(ProgramDir(), Path("lib"), Path("net"), Path("log"), 0,
                  {{"ConnectCOM2", "1"}, {"ConnectCOM2_Name", line_->Path()}, {"Amount_of_repetitions", "4"},
                   {"NewConnectTimeOut", "100000"}});
    window_ = std::make_unique<TFR80K47MMain>();
    forms_ = std::make_unique<TDeskForms>(*window_);
    window_->FormShow();
  }
  void TearDown() override {
    forms_.reset();
    window_.reset();
    line_.reset();
    platform::SetTimeScale(1);
    DeskFixture::TearDown();
  }
  // Runs the event loop until the dialog closes; its closing result. The
  // bound only ends a broken run: a loaded machine may take long.
  static int RunUntilClosed(QDialog& d) {
    int result = -1;
    auto c = QObject::connect(&d, &QDialog::finished, [&](int r) { result = r; });
    QElapsedTimer clock;
    clock.start();
    while (result < 0 && clock.elapsed() < 90000) {
      QEventLoop loop;
      QTimer::singleShot(2, &loop, &QEventLoop::quit);
      loop.exec();
    }
    QObject::disconnect(c);
    return result;
  }
  std::vector<std::string> Nodes() {
    std::vector<std::string> out;
    QTreeWidgetItem* root = window_->TreeView1->topLevelItem(0);
    for (int i = 0; root && i < root->childCount(); ++i) out.push_back(root->child(i)->text(0).toStdString());
    return out;
  }
  std::unique_ptr<sim::PtyDevice> line_;
  std::unique_ptr<TFR80K47MMain> window_;
  std::unique_ptr<TDeskForms> forms_;
};

TEST_F(DeskFormsTest, EnterInAnEditClosesNoDialog) {
  // No button of a desk dialog is the default: Enter in the new-connection
  // dialog's address box must not start or end anything. The dialogs the
  // window makes at their first use are made first.
  window_->FR80MSetup.Get();
  window_->FPrint.Get();
  window_->FPrintGrup.Get();
  const QList<QDialog*> dialogs = window_->findChildren<QDialog*>();
  EXPECT_GE(dialogs.size(), 9);
  for (QDialog* d : dialogs) {
    SCOPED_TRACE(d->objectName().toStdString());
    d->setResult(-1);
    d->show();
    for (QPushButton* b : d->findChildren<QPushButton*>()) EXPECT_FALSE(b->autoDefault()) << b->text().toStdString();
    QWidget* edit = d->findChild<QLineEdit*>();
    QTest::keyClick(edit ? edit : d, Qt::Key_Return);
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(d->result(), -1);
    d->hide();
  }
  EXPECT_TRUE(testsupport::DialogRecorder::Instance().Texts().empty());
}

TEST_F(DeskFormsTest, DialogsOpenOverTheWindowWithNothingCutOff) {
  // Each dialog, in each language, with a device selected so the device
  // settings dialog has its lists: placed over the main window, every check
  // list item and every label as wide as its text.
  window_->resize(900, 700);
  window_->move(100, 80);
  window_->show();
  WriteDevice(Path("net"), [] {
    DeviceFolderFixture d;
    d.Folder = "5&5";
    d.Serial = "5";
    d.Modules = 1;
    return d;
  }());
  window_->RescanAndFill();
  window_->TreeView1MouseDown(window_->TreeView1->topLevelItem(0)->child(0));
  std::vector<std::string> seen;
  for (int language : {0, 1, 2}) {
    Settings().Language = language;
    OnModal([&](TDeskDialog& d) {
      const std::string name = d.objectName().toStdString() + " in language " + std::to_string(language);
      seen.push_back(name);
      d.show();
      QCoreApplication::processEvents();
      const QRect over = window_->frameGeometry();
      EXPECT_TRUE(over.contains(d.frameGeometry().center())) << name;
      EXPECT_GE(d.width(), d.sizeHint().width()) << name;
      EXPECT_GE(d.height(), d.sizeHint().height()) << name;
      for (QListWidget* list : d.findChildren<QListWidget*>()) {
        for (int i = 0; i < list->count(); ++i) {
          const QRect item = list->visualItemRect(list->item(i));
          const int textWidth = list->fontMetrics().horizontalAdvance(list->item(i)->text());
          EXPECT_GE(list->viewport()->width(), textWidth + 20) << name << ": " << list->item(i)->text().toStdString();
          EXPECT_LE(item.bottom(), list->viewport()->height()) << name << ": " << list->item(i)->text().toStdString();
        }
      }
      for (QLabel* label : d.findChildren<QLabel*>()) {
        if (label->wordWrap() || label->text().isEmpty() || !label->isVisibleTo(&d)) continue;
        EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text())) << name << ": "
                                                                                         << label->text().toStdString();
      }
      d.hide();
      return int(QDialog::Rejected);
    });
    window_->Setup1Click();
    window_->Grups1Click();
    forms_->FR80M_NewConnect->ShowModal();
    forms_->FR80M_NewConnectLoger->ShowModal();
    window_->FR80MSetup->ShowModal();
  }
  EXPECT_EQ(seen.size(), 15u);
}

TEST_F(DeskFormsTest, DialogButtonsSpeakTheWindowsLanguage) {
  // Each language switch (start-up, the settings dialog's language buttons)
  // recaptions the OK, Cancel and Close buttons as Qt's own buttons read in
  // that language: of the dialogs built at start in English, of the ones the
  // window makes at their first use (here after the first switch), and of
  // those once made.
  struct Case {
    int language;
    const char* ok;
    const char* cancel;
    const char* close;
  };
  const Case cases[] = {{1, "OK", "Отмена", "Закрыть"}, {2, "OK", "Скасувати", "Закрити"}, {0, "OK", "Cancel", "Close"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    Settings().Language = c.language;
    window_->ApplyLanguage();
    QCoreApplication::processEvents();
    EXPECT_EQ(window_->FR80MSetup->BitBtn2->text().toStdString(), c.ok);
    EXPECT_EQ(window_->FR80MSetup->BitBtn1->text().toStdString(), c.cancel);
    EXPECT_EQ(window_->FPrint->Button1->text().toStdString(), c.ok);
    EXPECT_EQ(window_->FPrintGrup->Button1->text().toStdString(), c.ok);
    EXPECT_EQ(forms_->FR80M_NewConnect->BitBtn1->text().toStdString(), c.close);
    EXPECT_EQ(forms_->FR80M_NewConnectLoger->BitBtn1->text().toStdString(), c.close);
  }
}

TEST_F(DeskFormsTest, ConnectionDialogsTakeTheWindowsPortsAndSettings) {
  TFR80M_NewConnect* n = forms_->FR80M_NewConnect;
  EXPECT_EQ(n->CB1->count(), 1);
  EXPECT_EQ(n->CB1->currentText().toStdString(), line_->Path());
  EXPECT_EQ(n->Ports, &window_->Ports);
  EXPECT_EQ(n->RepetitionLimit, 4);
  EXPECT_EQ(n->IdentifyTimeOut, 100000);
  EXPECT_EQ(forms_->FR80M_NewConnectLoger->CB1->currentText().toStdString(), line_->Path());
  EXPECT_EQ(forms_->FR80M_NewConnectLoger->windowTitle().toStdString(), "Connect Loger K47A");
}

TEST_F(DeskFormsTest, RegisterChangeAndRemoveASimulatedCorrector) {
  testsupport::DialogRecorder::Instance().Answer(platform::mrOk);  // "Add baza?"
  OnModal([&](TDeskDialog& d) {
    auto* n = dynamic_cast<TFR80M_NewConnect*>(&d);
    if (!n) return int(QDialog::Rejected);
    n->EditDigital1->setText("7");
    n->SB1->click();
    return RunUntilClosed(*n);
  });
  window_->NewConnect1Click();
  const std::string folder = Path("net/40123&99");
  ASSERT_TRUE(platform::FileExists(folder + "/K47Reestr.ini"));
  EXPECT_EQ(window_->Edit1->text().toStdString(), "40123");
  ASSERT_EQ(Nodes().size(), 1u);
  EXPECT_EQ(Nodes()[0].rfind("K47 №40123", 0), 0u) << Nodes()[0];

  // Settings: the hour archive off.
  window_->TreeView1MouseDown(window_->TreeView1->topLevelItem(0)->child(0));
  OnModal([&](TDeskDialog& d) {
    auto* s = dynamic_cast<TFSetupDevice*>(&d);
    if (!s) return int(QDialog::Rejected);
    EXPECT_NE(s->SelectedNetwork, nullptr);
    s->CheckListReadLog->item(1)->setCheckState(Qt::Unchecked);
    s->Button1->click();
    s->Button2->click();
    return s->result();
  });
  window_->Setup1Click();
  EXPECT_EQ(platform::TIniFile(folder + "/K47Reestr.ini").ReadString("DeviceInfo", "ReadLogHoure", ""), "0");

  // Removal.
  window_->TreeView1MouseDown(window_->TreeView1->topLevelItem(0)->child(0));
  OnModal([&](TDeskDialog& d) {
    auto* r = dynamic_cast<TF_RemoveDevice*>(&d);
    if (!r) return int(QDialog::Rejected);
    r->BitBtn1->click();
    return r->result();
  });
  window_->Remove1Click();
  EXPECT_FALSE(platform::DirectoryExists(folder));
  EXPECT_TRUE(Nodes().empty());
  EXPECT_FALSE(platform::TIniFile(Path("net/ZazudID.ini")).ValueExists("All", "40123"));
}

}  // namespace
}  // namespace netdesk_test
