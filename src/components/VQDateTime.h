#pragma once
// Seconds since 2000-01-01 00:00:00 of a date-time value, the count the
// instruments use.
#include <QDateTime>
#include <QObject>
#include <cstdint>

class TVQDateTime : public QObject {
  Q_OBJECT

 public:
  explicit TVQDateTime(QObject* owner = nullptr);

  // Whole days since 2000-01-01 x 86400 plus the time of day in seconds
  // (milliseconds dropped); the value's date and time are taken as they
  // stand, without time zone. Moments before 2000 give negative counts;
  // counts beyond 32 bits are held at the int32 limits.
  static int32_t GetSec(const QDateTime& value);
};
