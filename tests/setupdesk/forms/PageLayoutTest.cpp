// The window as it opens: every caption of the settings, administrator and
// verification pages stands beside its field, every group box holds its
// controls, and the tool bar holds the write's password and the module
// buttons (nothing lies loose over the other controls).
#include <QGroupBox>
#include <QLayout>
#include <QTabBar>
#include <QTabWidget>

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

// At the window's default size every tab lies within the tab row in every
// language, whichever tab is chosen: none is out of reach behind the row's
// end.
TEST_F(Desk, EveryTabIsWithinTheRowAtTheDefaultSizeInEveryLanguage) {
  auto& f = Start();
  f.resize(658, 545);
  f.show();
  for (void (setupdesk::TUserForm::*language)() :
       {&setupdesk::TUserForm::SetLanguageEN, &setupdesk::TUserForm::SetLanguageRU,
        &setupdesk::TUserForm::SetLanguageUA}) {
    (f.*language)();
    for (int chosen = 0; chosen < f.PageControl1->count(); ++chosen) {
      f.PageControl1->setCurrentIndex(chosen);
      testsupport::Pump(20);
      const QTabBar* bar = f.PageControl1->tabBar();
      for (int i = 0; i < bar->count(); ++i) {
        const QRect tab = bar->tabRect(i);
        EXPECT_GE(tab.left(), 0) << "language " << f.Language << ", tab " << i << " with " << chosen << " chosen";
        EXPECT_LE(tab.right(), bar->width()) << "language " << f.Language << ", tab " << i << " with " << chosen
                                             << " chosen";
      }
    }
  }
}

}  // namespace
