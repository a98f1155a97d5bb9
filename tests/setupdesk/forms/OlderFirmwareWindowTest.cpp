// The window against a corrector below firmware 4.xx (type 0x0701) on a
// pseudo-terminal: the read button reads it, the window's display appends
// the settings image's report below the passport lines, and a language
// switch rebuilds that report from the image in the new language.
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>

#include <algorithm>
#include <string>
#include <vector>

#include "components/EditDigital.h"
#include "setupdesk/exchange/ConfiguratorProtocol.h"
#include "setupdesk/forms/DeskFixture.h"
#include "setupdesk/forms/ReportEdit.h"
#include "setupdesk/forms/SpeedButton.h"
#include "setupdesk/reports/ConfigurationReportV3xx.h"
#include "sim/K470701Model.h"
#include "sim/PtyDevice.h"

namespace {

constexpr uint32_t kNow = 800000000;

std::vector<std::string> PaneLines(setupdesk::TUserForm& f) {
  std::vector<std::string> out;
  for (const QString& l : f.adv_AllDataText->toPlainText().split('\n')) out.push_back(l.toStdString());
  while (!out.empty() && out.back().empty()) out.pop_back();
  return out;
}

bool Contains(const std::vector<std::string>& all, const std::vector<std::string>& part) {
  return !part.empty() && std::search(all.begin(), all.end(), part.begin(), part.end()) != all.end();
}

struct OlderWindow : desktest::Desk {
  testsupport::DecimalSeparatorScope point{'.'};
  std::shared_ptr<sim::K470701CorrectorModel> model =
      sim::MakeK470701ArchiveModel(setupdesk::kCorrectorAddress, 2, kNow);
  sim::PtyDevice device{model};

  setupdesk::TUserForm& Ready() {
    model->ConfiguratorPassword = 12345;
    device.SetLineRate(9600);
    device.Slave().SetEcho(true);
    auto& f = Start();
    f.adv_net_adr->setText("201");
    f.adv_TimeOut->setText("100000");
    f.adv_port->setEditText(QString::fromStdString(device.Path()));
    EXPECT_TRUE(f.NewDevCom1->GetOpen());
    EXPECT_TRUE(ModemSearchGoneBy(device));
    return f;
  }
  // The read ends at step 26, its last answer handled.
  bool ReadDone(setupdesk::TUserForm& f) {
    const bool done = testsupport::WaitUntil([&] { return f.ExchangeStep == 26 && f.DeviceDataRead; }, 30000);
    if (!done)
      for (const std::string& line : Messages()) ADD_FAILURE() << "log: " << line << " step " << f.ExchangeStep;
    return done;
  }
};

TEST_F(OlderWindow, AReadWritesTheImagesReportAndALanguageSwitchRebuildsIt) {
  auto& f = Ready();
  f.langang_menuClick();
  f.adv_reload->Click();
  ASSERT_TRUE(ReadDone(f));
  EXPECT_EQ(f.DeviceType(), 0x0701);
  // A finished read is a full gauge.
  const auto* gauge = f.findChild<QProgressBar*>("adv_all_bar");
  EXPECT_EQ(gauge->value(), gauge->maximum());
  // The image the read filled is the one the report shows, below the passport.
  const std::vector<std::string> english = setupdesk::ConfigurationReportV3xx(f.Blocks.SetupV3xx, 0);
  ASSERT_FALSE(english.empty());
  const auto afterRead = PaneLines(f);
  EXPECT_TRUE(Contains(afterRead, english));
  EXPECT_NE(afterRead.front(), english.front());
  EXPECT_EQ(qobject_cast<QLineEdit*>(f.Named("adv_name_object_str"))->text().toStdString(),
            "Gas works");

  // The gas change lines show the density in kg/m3, not the stored bits.
  const auto ro = std::find_if(afterRead.begin(), afterRead.end(),
                               [](const std::string& l) { return l.rfind("        Ro: ", 0) == 0; });
  ASSERT_NE(ro, afterRead.end());
  const size_t eq = ro->find(" = ");
  ASSERT_NE(eq, std::string::npos);
  const double density = std::stod(ro->substr(eq + 3));
  EXPECT_GT(density, 0.0) << *ro;
  EXPECT_LT(density, 10.0) << *ro;

  f.langru_menuClick();
  EXPECT_EQ(PaneLines(f), setupdesk::ConfigurationReportV3xx(f.Blocks.SetupV3xx, 1));
  f.langua_menuClick();
  EXPECT_EQ(PaneLines(f), setupdesk::ConfigurationReportV3xx(f.Blocks.SetupV3xx, 2));
}

TEST_F(OlderWindow, ALanguageSwitchBeforeAnyReadWritesNoReport) {
  auto& f = Ready();
  f.adv_AllDataText->setPlainText("kept");
  f.langru_menuClick();
  EXPECT_EQ(PaneLines(f), std::vector<std::string>{"kept"});
}

}  // namespace
