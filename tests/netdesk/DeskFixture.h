#pragma once
// A temporary program folder for the desk (RizAV.ini lands there), the
// dialog recorder cleared, and every modal dialog answered by a test hook.
#include <gtest/gtest.h>

#include <functional>
#include <string>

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

// Writes an ini file from its lines (UTF-8; written as the desk's files are).
void WriteIni(const std::string& path, const std::string& section,
              const std::vector<std::pair<std::string, std::string>>& keys);

}  // namespace netdesk_test
