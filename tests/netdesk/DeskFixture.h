#pragma once
// A temporary program folder for the desk (RizAV.ini lands there), the
// dialog recorder cleared, and every modal dialog answered by a test hook.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "fixtures/RegistryWriters.h"
#include "netdesk/TDeskDialog.h"
#include "support/TempDir.h"

namespace netdesk_test {

class DeskFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Every dialog shown from now on is handed to fn, which returns the
  // closing result.
  void OnModal(std::function<int(netdesk::TDeskDialog&)> fn);
  std::string ProgramDir() const { return dir_.Path(); }
  std::string Path(const std::string& name) const { return dir_.File(name); }
  int modalCount_ = 0;

 private:
  testsupport::TempDir dir_;
  std::function<int(netdesk::TDeskDialog&)> fn_;
};

// The registry writers every test folder shares.
using fixtures::DeviceFolderFixture;
using fixtures::WriteDevice;
using fixtures::WriteIni;
using fixtures::WriteNetwork;
using fixtures::WriteSettings;

}  // namespace netdesk_test
