// The window as it opens: every caption of the settings, administrator and
// verification pages stands beside its field, every group box holds its
// controls, and the tool bar holds the write's password and the module
// buttons (nothing lies loose over the other controls).
#include <QGroupBox>
#include <QLayout>
#include <QTabBar>
#include <QComboBox>
#include <QLineEdit>
#include <QScrollArea>
#include <QTabWidget>
#include <QTest>

#include "components/EditDigital.h"
#include "components/WrappingTabBar.h"
#include "setupdesk/forms/DeskFixture.h"
#include "setupdesk/forms/PageArrangement.h"

namespace {

using desktest::Desk;

TEST_F(Desk, EachCaptionStandsBesideItsFieldAndEachBoxAroundItsControls) {
  auto& f = Start();
  f.show();
  struct Page {
    const char* name;
    const std::vector<setupdesk::PageSection>& sections;
  };
  for (const Page& page : {Page{"TSInst", setupdesk::SettingsPageSections()},
                           Page{"TSAdmin", setupdesk::AdminPageSections()},
                           Page{"TSInfo", setupdesk::InfoPageSections()},
                           Page{"TSCheck", setupdesk::CheckPageSections()}}) {
    f.PageControl1->setCurrentWidget(qobject_cast<QWidget*>(f.Named(page.name)));
    testsupport::Pump(50);
    for (const setupdesk::PageSection& section : page.sections) {
      QWidget* box = section.group ? qobject_cast<QWidget*>(f.Named(section.group)) : nullptr;
      if (section.group) {
        ASSERT_TRUE(qobject_cast<QGroupBox*>(box)) << section.group;
        EXPECT_GT(box->height(), 40) << section.group << " holds its controls";
      }
      for (const auto& row : section.rows) {
        QWidget* first = nullptr;
        for (const char* name : row) {
          if (!*name) continue;
          auto* w = qobject_cast<QWidget*>(f.Named(name));
          ASSERT_NE(w, nullptr) << name;
          if (box) EXPECT_TRUE(box->isAncestorOf(w)) << name << " in " << section.group;
          if (w->isHidden()) continue;  // a setting this window never offers
          if (!first) {
            first = w;
            continue;
          }
          // Side by side: the same row, the caption to the left.
          const QRect a(first->mapTo(&f, QPoint(0, 0)), first->size());
          const QRect b(w->mapTo(&f, QPoint(0, 0)), w->size());
          EXPECT_LT(std::abs(a.center().y() - b.center().y()), 12) << row[0] << " / " << name;
          EXPECT_LT(a.left(), b.left()) << row[0] << " / " << name;
        }
      }
    }
  }
  // The tool bar's controls, none loose on the window.
  for (const char* name : {"passwdText", "SelectDev1", "SelectDev2"})
    EXPECT_TRUE(f.findChild<QWidget*>("Panel9")->isAncestorOf(qobject_cast<QWidget*>(f.Named(name)))) << name;
  for (QWidget* w : f.findChild<QWidget*>("Panel0")->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (w->isVisible()) EXPECT_GE(f.centralWidget()->layout()->indexOf(w), 0) << w->objectName().toStdString();
}

}  // namespace

namespace {

struct Language {
  const char* name;
  void (setupdesk::TUserForm::*set)();
};
const Language kLanguages[] = {{"en", &setupdesk::TUserForm::SetLanguageEN},
                               {"ru", &setupdesk::TUserForm::SetLanguageRU},
                               {"uk", &setupdesk::TUserForm::SetLanguageUA}};

// At the window's default size, in every language and whichever tab is
// chosen, every tab lies within the tab rows with its caption whole (the
// rows wrap rather than cut a caption short), the rows stand above the page,
// and a click on each tab opens its page.
TEST_F(Desk, EveryTabIsWithinTheRowAtTheDefaultSizeInEveryLanguage) {
  auto& f = Start();
  f.resize(658, 545);
  f.show();
  components::TWrappingTabBar* bar = f.PageTabs;
  ASSERT_NE(bar, nullptr);
  EXPECT_FALSE(f.PageControl1->tabBar()->isVisible()) << "one row of tabs only";
  for (const Language& language : kLanguages) {
    (f.*language.set)();
    testsupport::Pump(50);
    const int rowHeight = bar->TabSizeHint(0).height();
    EXPECT_EQ(bar->height(), bar->RowCount() * rowHeight) << language.name << ": every row shown";
    EXPECT_LE(bar->mapTo(&f, QPoint(0, bar->height())).y(), f.PageControl1->mapTo(&f, QPoint(0, 0)).y())
        << language.name << ": the rows above the page";
    for (int chosen = 0; chosen < f.PageControl1->count(); ++chosen) {
      if (!f.PageControl1->isTabVisible(chosen)) continue;
      f.PageControl1->setCurrentIndex(chosen);
      testsupport::Pump(20);
      for (int i = 0; i < f.PageControl1->count(); ++i) {
        const QRect tab = bar->TabRect(i);
        const std::string at = std::string(language.name) + ", tab " + std::to_string(i) + " \"" +
                               f.PageControl1->tabText(i).toStdString() + "\" with " + std::to_string(chosen) +
                               " chosen";
        if (!f.PageControl1->isTabVisible(i)) {
          EXPECT_TRUE(tab.isEmpty()) << at << ": a hidden tab takes no place";
          continue;
        }
        EXPECT_TRUE(QRect(QPoint(0, 0), bar->size()).contains(tab)) << at << " lies outside the rows";
        EXPECT_GE(tab.width(), bar->TabSizeHint(i).width()) << at << ": caption cut";
        if (i == chosen) EXPECT_EQ(tab.bottom(), bar->height() - 1) << at << ": the chosen tab's row is next to the page";
      }
    }
    // Reachable: a click on each tab opens its page.
    for (int i = 0; i < f.PageControl1->count(); ++i) {
      if (!f.PageControl1->isTabVisible(i)) continue;
      QTest::mouseClick(bar, Qt::LeftButton, {}, bar->TabRect(i).center());
      EXPECT_EQ(f.PageControl1->currentIndex(), i) << language.name << ": a click on tab " << i;
    }
  }
  // Russian needs two rows at this width; English one.
  f.SetLanguageRU();
  testsupport::Pump(50);
  EXPECT_EQ(bar->RowCount(), 2);
  f.SetLanguageEN();
  testsupport::Pump(50);
  EXPECT_EQ(bar->RowCount(), 1);
}

// The keyboard reaches every page: Ctrl+Tab from a field of a page goes
// round every shown tab (the hidden one skipped), Ctrl+Shift+Tab back, and
// the arrows on the focused tab rows move one tab and stop at the ends; each
// change runs the page control's own change handlers.
TEST_F(Desk, TheKeyboardReachesEveryTab) {
  auto& f = Start();
  f.resize(658, 545);
  f.show();
  f.SetLanguageRU();
  testsupport::Pump(50);
  std::vector<int> shown;
  for (int i = 0; i < f.PageControl1->count(); ++i)
    if (f.PageControl1->isTabVisible(i)) shown.push_back(i);
  ASSERT_LT(shown.size(), size_t(f.PageControl1->count())) << "the hidden archive tab is there";
  std::vector<int> changes;
  QObject::connect(f.PageControl1, &QTabWidget::currentChanged, [&](int i) { changes.push_back(i); });
  f.PageControl1->setCurrentIndex(shown[0]);
  changes.clear();
  std::vector<int> forward;
  for (size_t k = 0; k < shown.size(); ++k) {
    // From inside the page: a field where the page has one, else the page.
    QWidget* page = f.PageControl1->currentWidget();
    QWidget* target = page->findChild<QLineEdit*>() ? page->findChild<QLineEdit*>() : page;
    QTest::keyClick(target, Qt::Key_Tab, Qt::ControlModifier);
    forward.push_back(f.PageControl1->currentIndex());
  }
  std::vector<int> expected(shown.begin() + 1, shown.end());
  expected.push_back(shown[0]);
  EXPECT_EQ(forward, expected);
  EXPECT_EQ(changes, expected);
  QTest::keyClick(f.PageTabs, Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(f.PageControl1->currentIndex(), shown.back()) << "back round the start";
  QTest::keyClick(f.PageTabs, Qt::Key_Right);
  EXPECT_EQ(f.PageControl1->currentIndex(), shown.back()) << "the arrows stop at the last tab";
  QTest::keyClick(f.PageTabs, Qt::Key_Left);
  EXPECT_EQ(f.PageControl1->currentIndex(), shown[shown.size() - 2]);
}

}  // namespace


namespace {

// The verification page as it is used, after a read has closed the
// connection panel: at the window's default size every control of its
// sections lies within the page's area, none reached only by scrolling.
TEST_F(Desk, TheVerificationPageIsWithinItsAreaAtTheDefaultSize) {
  auto& f = Start();
  f.resize(658, 545);
  f.show();
  f.Panel10->hide();
  for (void (setupdesk::TUserForm::*language)() :
       {&setupdesk::TUserForm::SetLanguageEN, &setupdesk::TUserForm::SetLanguageRU,
        &setupdesk::TUserForm::SetLanguageUA}) {
    (f.*language)();
    f.PageControl1->setCurrentWidget(qobject_cast<QWidget*>(f.Named("TSCheck")));
    testsupport::Pump(50);
    auto* area = f.PageControl1->currentWidget()->findChild<QScrollArea*>();
    ASSERT_NE(area, nullptr);
    const QRect viewport(area->viewport()->mapTo(&f, QPoint(0, 0)), area->viewport()->size());
    for (const setupdesk::PageSection& section : setupdesk::CheckPageSections())
      for (const auto& row : section.rows)
        for (const char* name : row) {
          auto* w = qobject_cast<QWidget*>(f.Named(name));
          ASSERT_NE(w, nullptr) << name;
          const QRect at(w->mapTo(&f, QPoint(0, 0)), w->size());
          EXPECT_TRUE(viewport.contains(at)) << f.PageControl1->tabText(f.PageControl1->currentIndex()).toStdString() << ": " << name << " at " << at.x() << ","
                                             << at.y() << " " << at.width() << "x" << at.height();
        }
  }
}

// The port box shows the whole name of the port it holds, a device path as
// well as a listed COMn, and the address and time-out fields keep room for
// their texts beside it.
TEST_F(Desk, ThePortBoxHoldsItsWholeNameAtTheDefaultSize) {
  auto& f = Start();
  f.resize(658, 545);
  f.show();
  for (const char* port : {"COM16", "/dev/pts/4", "/dev/ttyUSB10"}) {
    f.adv_port->setEditText(port);
    testsupport::Pump(20);
    for (QLineEdit* field : {f.adv_port->lineEdit(), static_cast<QLineEdit*>(f.adv_net_adr),
                             static_cast<QLineEdit*>(f.adv_TimeOut)}) {
      const int text = field->fontMetrics().horizontalAdvance(field->text());
      const QMargins margins = field->textMargins();
      EXPECT_LE(text + margins.left() + margins.right(), field->width() - 4)
          << port << ": " << field->objectName().toStdString() << " shows \"" << field->text().toStdString()
          << "\" in " << field->width() << " px";
    }
  }
}

}  // namespace
