#pragma once
// Wall-clock seam. Everything that stamps, schedules or picks a period from
// "now" asks here, so a test can pin the date and time (TestSeams.h). A pinned time lives
// in the environment (SUITE_NOW, "yyyy-MM-ddTHH:mm:ss[.zzz]"), which every
// library's own copy of this unit reads too; unset, it is the system clock.
#include <QDate>
#include <QDateTime>

namespace platform {

// The current local date and time: the pinned one when set and valid.
QDateTime Now();
QDate Today();
}  // namespace platform
