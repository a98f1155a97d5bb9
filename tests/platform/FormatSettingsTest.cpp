/*
 * Checks how date patterns turn into text under shared settings: each test edits the one
 * FormatSettings object, compares results for a fixed date, then puts the saved copy back.
 */
#include <gtest/gtest.h>

#include "platform/FormatSettings.h"

TEST(FormatSettings, ClassLibraryFormatRules) {
  auto& fs = platform::FormatSettings();
  // Plain auto drops the reference, so later edits to fs leave this copy alone.
  auto saved = fs;
  // A "/" in a pattern prints as this character: "dd/MM/yy" gives 03.12.26.
  fs.DateSeparator = '.';
  fs.TimeSeparator = ':';
  QDateTime v(QDate(2026, 12, 3), QTime(14, 5, 9));
  struct Case { const char* fmt; const char* want; } cases[] = {
      {"dd/MM/yy", "03.12.26"},
      {"hh.MM.ss", "14.05.09"},   // MM after hh is minutes
      {"HH:mm:ss", "14:05:09"},
      {"d.m.yyyy", "3.12.2026"},
      {"hh:nn", "14:05"},
      {"'at' hh", "at 14"},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::FormatDateTime(c.fmt, v), c.want) << c.fmt;
  fs.ShortDateFormat = "dd.MM.yy";
  fs.LongTimeFormat = "hh.MM.ss";
  EXPECT_EQ(platform::DateTimeToStr(v), "03.12.26 14.05.09");
  // Reached even after a mismatch, since EXPECT_EQ, unlike ASSERT_EQ, does not return.
  fs = saved;
}

TEST(FormatSettings, DatePickersShowTheShortDate) {
  // A picker's text is the short date as DateToStr writes it.
  auto& fs = platform::FormatSettings();
  auto saved = fs;
  const QDate day(2026, 12, 4);
  struct Case { const char* shortDate; char separator; } cases[] = {
      {"dd.MM.yyyy", '.'}, {"dd/mm/yy", '.'}, {"yyyy/MM/dd", '-'}, {"d/M/yy", '/'}};
  for (const auto& c : cases) {
    fs.ShortDateFormat = c.shortDate;
    fs.DateSeparator = c.separator;
    // Qt takes only capital M as month, so "dd/mm/yy" cannot be handed to it unchanged.
    EXPECT_EQ(day.toString(platform::ShortDateEditFormat()).toStdString(), platform::DateToStr(day)) << c.shortDate;
  }
  fs = saved;
}
