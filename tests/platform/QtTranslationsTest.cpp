// Qt's own dialogs speak the windows' language: the translation of Qt's base
// module follows the language index, and a dialog already open switches
// with it.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTranslator>

#include "platform/QtTranslations.h"
#include "support/EventLoop.h"

namespace {

QString QtText(const char* context, const char* text) { return QCoreApplication::translate(context, text); }

TEST(QtTranslations, QtsOwnTextsFollowTheLanguage) {
  struct Case {
    int language;
    const char* cancel;   // a message box's button
    const char* print;    // the print dialog's button
  };
  const Case cases[] = {{1, "Отмена", "Печать"}, {2, "Скасувати", "Друк"}, {0, "Cancel", "&Print"},
                        {7, "Cancel", "&Print"}, {1, "Отмена", "Печать"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    EXPECT_TRUE(platform::UseQtLanguage(c.language));
    EXPECT_EQ(QtText("QPlatformTheme", "Cancel"), QString::fromUtf8(c.cancel));
    EXPECT_EQ(QtText("QPrintDialog", "&Print").remove('&'), QString::fromUtf8(c.print).remove('&'));
    // One translator at a time: a switch replaces the earlier language's.
    EXPECT_LE(qApp->findChildren<QTranslator*>().size(), 1);
  }
  platform::UseQtLanguage(0);
}

TEST(QtTranslations, AnOpenDialogSwitchesWithTheLanguage) {
  platform::UseQtLanguage(1);
  QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text(), "Отмена");
  // The language change reaches an open widget from the event loop.
  auto cancel = [&] { return box.button(QDialogButtonBox::Cancel)->text(); };
  platform::UseQtLanguage(2);
  EXPECT_TRUE(testsupport::WaitUntil([&] { return cancel() == "Скасувати"; })) << cancel().toStdString();
  platform::UseQtLanguage(0);
  EXPECT_TRUE(testsupport::WaitUntil([&] { return cancel() == "Cancel"; })) << cancel().toStdString();
}

}  // namespace
