// Port aliases that simulators write into a program folder's ComPorts.ini.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "link/serial/PortNames.h"
#include "platform/IniFile.h"
#include "sim/PortAlias.h"
#include "support/TempDir.h"

namespace {

// Simulators started in the same instant: every one's entry reaches the file.
TEST(PortAlias, AliasesWrittenAtTheSameMomentAllStay) {
  testsupport::TempDir dir;
  constexpr int kCopies = 8;
  int go[2];
  ASSERT_EQ(::pipe(go), 0);
  std::vector<pid_t> children;
  for (int i = 0; i < kCopies; ++i) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(go[1]);
      char c;
      (void)::read(go[0], &c, 1);  // all start when the pipe closes
      // Left in place, as a simulator that keeps running leaves it.
      auto* alias = new sim::PortAlias(dir.Path(), "COM" + std::to_string(20 + i), "/dev/pts/" + std::to_string(i));
      ::_exit(alias->Ok() ? 0 : 1);
    }
    children.push_back(pid);
  }
  ::close(go[0]);
  ::close(go[1]);
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  platform::TIniFile ini(dir.File(kPortAliasFile));
  for (int i = 0; i < kCopies; ++i)
    EXPECT_EQ(ini.ReadString(kPortAliasSection, "COM" + std::to_string(20 + i), ""), "/dev/pts/" + std::to_string(i))
        << i;
}

TEST(PortAlias, AGoingAliasTakesOnlyItsOwnEntryOut) {
  testsupport::TempDir dir;
  platform::TIniFile ini(dir.File(kPortAliasFile));
  {
    sim::PortAlias a(dir.Path(), "com5", "/dev/pts/1");
    ASSERT_TRUE(a.Ok());
    sim::PortAlias b(dir.Path(), "COM6", "/dev/pts/2");
    EXPECT_EQ(ini.ReadString(kPortAliasSection, "COM5", ""), "/dev/pts/1");
    ini.WriteString(kPortAliasSection, "COM6", "/dev/pts/9");  // replaced meanwhile
  }
  EXPECT_EQ(ini.ReadString(kPortAliasSection, "COM5", ""), "");
  EXPECT_EQ(ini.ReadString(kPortAliasSection, "COM6", ""), "/dev/pts/9");
}

}  // namespace
