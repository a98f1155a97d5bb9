/*
 * Gives the current time from an environment variable when that holds a readable date, else from
 * the system clock. The variable is read on each call, so SetNow and ClearNow take effect at the
 * next Now.
 */
#include "platform/WallClock.h"
#include "platform/TestSeams.h"

#include <cstdlib>

namespace platform {

namespace {
constexpr const char* kNowVariable = "SUITE_NOW";

QDateTime PinnedNow() {
  const char* s = std::getenv(kNowVariable);
  if (!s || !*s) return {};
  QDateTime at = QDateTime::fromString(QString::fromLatin1(s), Qt::ISODateWithMs);
  if (!at.isValid()) at = QDateTime::fromString(QString::fromLatin1(s), Qt::ISODate);
  return at;
}
}  // namespace

QDateTime Now() {
  const QDateTime pinned = PinnedNow();
  return pinned.isValid() ? pinned : QDateTime::currentDateTime();
}

QDate Today() { return Now().date(); }

void SetNow(const QDateTime& at) {
  // An invalid time removes the pin instead of storing text that cannot be read back.
  if (!at.isValid()) {
    ClearNow();
    return;
  }
  setenv(kNowVariable, at.toString(Qt::ISODateWithMs).toLatin1().constData(), 1);
}

void ClearNow() { unsetenv(kNowVariable); }

}  // namespace platform
