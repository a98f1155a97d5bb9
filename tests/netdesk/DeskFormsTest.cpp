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
#include "registry/LibraryContracts.h"
#include "link/k47/ZerEdeQZ_LK47V4.h"
#include "sim/DevsimModel.h"
#include "sim/PtyDevice.h"
#include "support/DialogRecorder.h"

#include <QRegularExpression>
#include <cstdlib>
#include <map>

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

// The README's tour of an adapter and a logger, as devsim runs them, in one
// session: each is read through the logger dialog (the adapter's walk
// closes it, the logger's read ends on its status line and Close closes
// it), and after each the tree shows every corrector read, once and dated.
class AdapterAndLoggerTour : public DeskFormsTest {
 protected:
  void SetUp() override {
    DeskFixture::SetUp();
    platform::SetTimeScale(0.05);
    for (uint16_t type : {uint16_t(0x0E00), uint16_t(0x0801)}) {
      sim::DevsimOptions options;
      options.type = type;
      options.now = 820000000u;
      std::string why;
      auto model = sim::MakeDevsimModel(options, &why);
      ASSERT_NE(model, nullptr) << why;
      lines_.push_back(std::make_unique<sim::PtyDevice>(std::move(model)));
    }
    const char* built = std::getenv("SUITE_LIB_DIR");
    WriteSettings(ProgramDir(), built && *built ? built : NETDESK_TEST_LIB_DIR, Path("net"), Path("log"), 0,
                  {{"ConnectCOM2", "1"}, {"ConnectCOM2_Name", lines_[0]->Path()},
                   {"ConnectCOM3", "1"}, {"ConnectCOM3_Name", lines_[1]->Path()}});
    window_ = std::make_unique<TFR80K47MMain>();
    forms_ = std::make_unique<TDeskForms>(*window_);
    window_->FormShow();
  }
  void TearDown() override {
    DeskFormsTest::TearDown();
    lines_.clear();
  }
  // The logger button, the dialog driven as an operator does on `line`.
  int ReadThroughTheLoggerDialog(sim::PtyDevice& line) {
    int result = -1;
    testsupport::DialogRecorder::Instance().Answer(platform::mrOk);  // "Add baza?"
    OnModal([&](TDeskDialog& d) {
      auto* l = dynamic_cast<TFR80M_NewConnectLoger*>(&d);
      if (!l) return int(QDialog::Rejected);
      l->CB1->setEditText(QString::fromStdString(line.Path()));
      // Room for a loaded machine: no request goes out twice.
      l->ZerEdeQZ_LK47V41->SetTimeOut(100000);
      SetStatusTag(l->LStatus, 100000);
      auto c = QObject::connect(l, &QDialog::finished, [&](int r) { result = r; });
      l->SB1->click();
      QElapsedTimer clock;
      clock.start();
      // The adapter's walk closes the dialog; the logger's read ends on
      // the status line with the connect button up again.
      while (result < 0 && clock.elapsed() < 90000 &&
             !(l->LStatus->text() == "The datas are read out" && !l->SB1->isChecked())) {
        QEventLoop loop;
        QTimer::singleShot(2, &loop, &QEventLoop::quit);
        loop.exec();
      }
      if (result < 0) l->BitBtn1->click();
      QObject::disconnect(c);
      return l->result();
    });
    window_->SBLogerClick();
    return result;
  }
  // Each corrector node's serial and whether it shows a read date.
  std::map<std::string, int> DatedSerials() {
    std::map<std::string, int> out;
    static const QRegularExpression node("^K47 №(\\d+) .*\\[\\d\\d\\.\\d\\d\\.\\d\\d");
    for (const std::string& text : Nodes()) {
      const auto m = node.match(QString::fromStdString(text));
      out[m.hasMatch() ? m.captured(1).toStdString() : "undated: " + text] += 1;
    }
    return out;
  }
  std::vector<std::unique_ptr<sim::PtyDevice>> lines_;
};

TEST_F(AdapterAndLoggerTour, EachInstrumentsCorrectorsShowOnceDated) {
  EXPECT_EQ(ReadThroughTheLoggerDialog(*lines_[0]), int(QDialog::Accepted));
  EXPECT_EQ(DatedSerials(), (std::map<std::string, int>{{"2341", 1}, {"34561", 1}, {"34562", 1}}));
  EXPECT_EQ(ReadThroughTheLoggerDialog(*lines_[1]), int(QDialog::Accepted));
  EXPECT_EQ(DatedSerials(),
            (std::map<std::string, int>{{"2341", 1}, {"34561", 1}, {"34562", 1}, {"3451", 1}, {"3452", 1}}));
  // The logger's modules were read whole by its read: no update run
  // follows (there is no data library of its type to run one).
  const std::vector<std::string> boxes = testsupport::DialogRecorder::Instance().Texts();
  EXPECT_EQ(boxes.size(), 2u) << testing::PrintToString(boxes);
  for (const std::string& box : boxes) EXPECT_EQ(box.rfind("Found device:\n", 0), 0u) << box;
}

}  // namespace
}  // namespace netdesk_test
