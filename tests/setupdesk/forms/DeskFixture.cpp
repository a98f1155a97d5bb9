#include "setupdesk/forms/DeskFixture.h"

#include <QListWidget>

#include "platform/FormatSettings.h"
#include "platform/WallClock.h"

namespace desktest {

std::vector<std::string> Desk::Log() const {
  std::vector<std::string> out;
  for (int i = 0; i < form->adv_comment->count(); ++i) out.push_back(form->adv_comment->item(i)->text().toStdString());
  return out;
}

std::vector<std::string> Desk::Messages() const {
  std::vector<std::string> out;
  const std::string stamp = platform::DateTimeToStr(platform::Now());
  for (const std::string& line : Log()) {
    EXPECT_EQ(line.compare(0, stamp.size(), stamp), 0) << line;
    out.push_back(line.substr(std::min(stamp.size(), line.size())));
  }
  return out;
}

}  // namespace desktest
