#include "netdesk/ModuleCount.h"

#include <algorithm>
#include <climits>

#include "platform/TextUtil.h"

namespace netdesk {

TModuleCountCheck CheckModuleCount(const std::string& countText, int records, int folders) {
  TModuleCountCheck check;
  long long count = 0;
  check.CountUnusable = !platform::ParseInt(countText, &count) || count < 1 || count > INT_MAX;
  // A count that cannot be used hides nothing: the folders are what there is.
  check.Shown = check.CountUnusable ? records : int(std::min<long long>(count, records));
  check.CountAboveFound = !check.CountUnusable && count > folders;
  check.NotShown = std::max(0, folders - check.Shown);
  return check;
}

}  // namespace netdesk
