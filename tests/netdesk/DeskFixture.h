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

namespace netdesk_test {

// A device folder written as the connection dialogs write them.
struct DeviceFolderFixture {
  std::string Folder;  // name under the database folder
  int Type = 0x0B01;
  std::string Serial;
  bool Loger = false;
  bool Modem = false;
  bool IrDA = false;
  int PortNumber = 0;
  std::string PortName;
  std::string Phone;
  int Modules = 0;                      // "#1".."#n" subfolders
  std::vector<int> ModuleTypes;         // per module; 1 when not given
  std::vector<std::string> ModuleComments;
  std::vector<std::pair<std::string, std::string>> Extra;  // more [DeviceInfo] keys
  int AllModulesCounter = -1;           // -1: the number of module folders
};
void WriteDevice(const std::string& database, const DeviceFolderFixture& d);
// K47Reestr.ini of a corrector network in a device folder.
void WriteNetwork(const std::string& database, const std::string& folder, int type, const std::string& serial,
                  const std::vector<std::pair<std::string, std::string>>& connect = {},
                  const std::vector<std::pair<std::string, std::string>>& info = {});
// RizAV.ini with the given folders (the rest default), so start-up asks nothing.
void WriteSettings(const std::string& programDir, const std::string& lib, const std::string& net,
                   const std::string& loger, int language = 0,
                   const std::vector<std::pair<std::string, std::string>>& more = {});

}  // namespace netdesk_test
