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

#include "components/EditDigital.h"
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

// The size a tab asks for, its caption whole.
struct OpenTabBar : QTabBar {
  using QTabBar::tabSizeHint;
};

// At the window's default size every tab lies within the tab row in every
// language, whichever tab is chosen: none is out of reach behind the row's
// end.
TEST_F(Desk, EveryTabIsWithinTheRowAtTheDefaultSizeInEveryLanguage) {
  auto& f = Start();
  f.resize(658, 545);
  f.show();
  struct Language {
    void (setupdesk::TUserForm::*set)();
    bool whole;  // every caption whole on the row; else some cut short
  };
  for (const Language& language : {Language{&setupdesk::TUserForm::SetLanguageEN, true},
                                   Language{&setupdesk::TUserForm::SetLanguageRU, false},
                                   Language{&setupdesk::TUserForm::SetLanguageUA, true}}) {
    (f.*language.set)();
    for (int chosen = 0; chosen < f.PageControl1->count(); ++chosen) {
      f.PageControl1->setCurrentIndex(chosen);
      testsupport::Pump(20);
      const auto* bar = static_cast<const OpenTabBar*>(f.PageControl1->tabBar());
      for (int i = 0; i < bar->count(); ++i) {
        const QRect tab = bar->tabRect(i);
        EXPECT_GE(tab.left(), 0) << "language " << f.Language << ", tab " << i << " with " << chosen << " chosen";
        EXPECT_LE(tab.right(), bar->width()) << "language " << f.Language << ", tab " << i << " with " << chosen
                                             << " chosen";
        if (language.whole && bar->isTabVisible(i))
          EXPECT_GE(tab.width(), bar->tabSizeHint(i).width())
              << "language " << f.Language << ": caption cut, " << bar->tabText(i).toStdString();
      }
    }
  }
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
