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
#include <QScrollBar>
#include <QStyleOptionFrame>
#include <QLabel>
#include <QAbstractButton>
#include <QTabWidget>
#include <QTest>

#include "components/EditDigital.h"
#include "components/WrappingTabBar.h"
#include "setupdesk/forms/DeskFixture.h"
#include "setupdesk/forms/PageArrangement.h"
#include "setupdesk/forms/LabeledEdit.h"
#include "setupdesk/collect/ChannelTexts.h"

namespace {

using desktest::Desk;

// The window at its stored default size with the connection panel closed,
// as it stands after a read.
void ShowAtDefaultSize(setupdesk::TUserForm& f) {
  f.resize(658, 545);
  f.show();
  f.Panel10->hide();
}

// Brings a page to the front once every paint and layout it asks for is done.
void ShowPage(setupdesk::TUserForm& f, const char* name) {
  f.PageControl1->setCurrentWidget(qobject_cast<QWidget*>(f.Named(name)));
  ASSERT_TRUE(testsupport::SettleGui()) << "the window never comes to rest";
}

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
    ShowPage(f, page.name);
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
          if (box) { EXPECT_TRUE(box->isAncestorOf(w)) << name << " in " << section.group; }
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
    if (w->isVisible()) { EXPECT_GE(f.centralWidget()->layout()->indexOf(w), 0) << w->objectName().toStdString(); }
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
    ASSERT_TRUE(testsupport::SettleGui()) << "the window never comes to rest";
    const int rowHeight = bar->TabSizeHint(0).height();
    EXPECT_EQ(bar->height(), bar->RowCount() * rowHeight) << language.name << ": every row shown";
    EXPECT_LE(bar->mapTo(&f, QPoint(0, bar->height())).y(), f.PageControl1->mapTo(&f, QPoint(0, 0)).y())
        << language.name << ": the rows above the page";
    for (int chosen = 0; chosen < f.PageControl1->count(); ++chosen) {
      if (!f.PageControl1->isTabVisible(chosen)) continue;
      f.PageControl1->setCurrentIndex(chosen);
      ASSERT_TRUE(testsupport::SettleGui()) << "the window never comes to rest";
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
        EXPECT_EQ(bar->ShownCaption(i), f.PageControl1->tabText(i)) << at << ": caption cut";
        if (i == chosen) { EXPECT_EQ(tab.bottom(), bar->height() - 1) << at << ": the chosen tab's row is next to the page"; }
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
  ASSERT_TRUE(testsupport::SettleGui()) << "the window never comes to rest";
  EXPECT_EQ(bar->RowCount(), 2);
  f.SetLanguageEN();
  ASSERT_TRUE(testsupport::SettleGui()) << "the window never comes to rest";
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
  ASSERT_TRUE(testsupport::SettleGui()) << "the window never comes to rest";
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

// The width a line edit shows its text in: its contents less its text
// margins and the edit's own room either side, as it paints.
int TextRoom(const QLineEdit& field) {
  QStyleOptionFrame option;
  option.initFrom(&field);
  option.rect = field.rect();
  option.lineWidth = field.hasFrame() ? field.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &field) : 0;
  const QRect contents = field.style()->subElementRect(QStyle::SE_LineEditContents, &option, &field);
  return contents.marginsRemoved(field.textMargins()).width() - 2 * 2;
}

// The administrator's and verification pages as they are used, after a read
// has closed the connection panel: at the window's default size, in every
// language, every control of their sections lies within the page's area,
// none reached only by scrolling either way, and every field shows the
// widest text its format gives whole.
struct PageAtDefaultSize {
  const char* page;
  const std::vector<setupdesk::PageSection>& (*sections)();
};
const PageAtDefaultSize kUsedPages[] = {{"TSAdmin", &setupdesk::AdminPageSections},
                                        {"TSCheck", &setupdesk::CheckPageSections}};

TEST_F(Desk, TheVerificationPageIsWithinItsAreaAtTheDefaultSize) {
  auto& f = Start();
  ShowAtDefaultSize(f);
  for (const Language& language : kLanguages) {
    (f.*language.set)();
    for (const PageAtDefaultSize& used : kUsedPages) {
      ShowPage(f, used.page);
      auto* area = f.PageControl1->currentWidget()->findChild<QScrollArea*>();
      ASSERT_NE(area, nullptr);
      const std::string at = std::string(language.name) + " " + used.page;
      EXPECT_FALSE(area->verticalScrollBar()->isVisible()) << at << ": scrolls up and down";
      EXPECT_FALSE(area->horizontalScrollBar()->isVisible()) << at << ": scrolls sideways";
      const QRect viewport(area->viewport()->mapTo(&f, QPoint(0, 0)), area->viewport()->size());
      int controls = 0;
      for (const setupdesk::PageSection& section : used.sections()) {
        std::vector<const char*> names;
        if (section.group) names.push_back(section.group);
        for (const auto& row : section.rows)
          for (const char* name : row)
            if (*name) names.push_back(name);
        for (const char* name : names) {
          auto* w = qobject_cast<QWidget*>(f.Named(name));
          ASSERT_NE(w, nullptr) << name;
          if (w->isHidden()) continue;  // a setting this window never offers
          ++controls;
          const QRect rect(w->mapTo(&f, QPoint(0, 0)), w->size());
          EXPECT_TRUE(viewport.contains(rect)) << at << ": " << name << " at " << rect.x() << "," << rect.y() << " "
                                               << rect.width() << "x" << rect.height() << ", the area "
                                               << viewport.x() << "," << viewport.y() << " " << viewport.width()
                                               << "x" << viewport.height();
          // A caption or a button shows its text whole.
          if (auto* label = qobject_cast<QLabel*>(w); label && !label->wordWrap()) {
            EXPECT_GE(w->width(), label->fontMetrics().horizontalAdvance(label->text())) << at << ": " << name;
          }
          if (qobject_cast<QAbstractButton*>(w)) {
            EXPECT_GE(w->width(), w->sizeHint().width()) << at << ": " << name << " cut";
          }
          if (qobject_cast<QComboBox*>(w)) {
            EXPECT_GE(w->width(), w->sizeHint().width()) << at << ": " << name << " cut";
          }
        }
      }
      EXPECT_GT(controls, 10) << at;
    }
  }
}

// Each field of the two pages shows the widest text its format gives whole:
// a number at its widest, a passport text as the corrector holds it.
TEST_F(Desk, EachFieldOfTheAdministratorAndVerificationPagesHoldsItsWidestText) {
  struct Widest {
    const char* field;
    std::vector<const char*> texts;
  };
  const Widest widest[] = {
      {"adv_name_object_str", {"ООО «Теплогаз», котельная №3"}},
      {"adv_addr_object_str", {"г. Харьков, ул. Сумская, 10"}},
      {"adv_counter_str", {"Счетчик G100 №12345", "Счетчик G40 №67890"}},
      {"adv_boss_str", {"Представитель Горгаз"}},
      {"adv_user_str", {"Представитель цеха 2"}},
      {"adv_dn_set", {"65535"}},
      {"adv_netaddr", {"255"}},
      {"adv_set_vk", {"99999999,999", "99999999.999"}},
      {"adv_set_vw", {"99999999,999"}},
      {"adv_set_vc", {"99999999,999"}},
      {"adv_userpassword", {"4294967295"}},
      {"adv_adminpasswd", {"4294967295"}},
      {"adv_test_v", {"99999,999", "14231,877"}},
      {"adv_test_t", {"999,99", "-273,15"}},
      {"adv_test_p", {"99,999", "7,503"}},
      {"adv_test_v_etalon", {"99999,999", "14228,799"}},
      {"adv_test_k", {"0,9999999", "1,0000000"}},
      {"adv_test_cf", {"9,999999"}},
      {"adv_test_vc", {"99999,9999"}},
      {"adv_test_pogr", {"-999,9999"}},
  };
  auto& f = Start();
  ShowAtDefaultSize(f);
  for (const Language& language : kLanguages) {
    (f.*language.set)();
    for (const char* page : {"TSAdmin", "TSCheck"}) {
      ShowPage(f, page);
      for (const Widest& w : widest) {
        auto* field = f.findChild<QLineEdit*>(w.field);
        ASSERT_NE(field, nullptr) << w.field;
        if (!f.PageControl1->currentWidget()->isAncestorOf(field)) continue;
        for (const char* text : w.texts)
          EXPECT_LE(field->fontMetrics().horizontalAdvance(QString::fromUtf8(text)), TextRoom(*field))
              << language.name << ": " << w.field << " cuts \"" << text << "\" in " << field->width() << " px";
      }
    }
  }
}

// The collection page's values of both channels, at the window's default
// size in every language: each box shows the widest text of its value's
// format whole and lies within the page's width (the page scrolls only up
// and down, to the chart).
TEST_F(Desk, TheCollectionValuesAreWholeAndWithinThePageWidth) {
  auto& f = Start();
  ShowAtDefaultSize(f);
  for (const Language& language : kLanguages) {
    (f.*language.set)();
    const uint16_t index = uint16_t(&language - kLanguages);  // 0 en, 1 ru, 2 uk
    const QString widest[] = {QString::fromStdString(setupdesk::PressureNowText(index, -99.99999)),
                              QString::fromStdString(setupdesk::TemperatureNowText(index, -999.999))};
    ShowPage(f, "AutoUpdate");
    auto* area = f.PageControl1->currentWidget()->findChild<QScrollArea*>();
    ASSERT_NE(area, nullptr);
    EXPECT_FALSE(area->horizontalScrollBar()->isVisible()) << language.name << ": scrolls sideways";
    const QRect viewport(area->viewport()->mapTo(&f, QPoint(0, 0)), area->viewport()->size());
    for (const char* value : {"Pn", "Tn", "Pw", "Tw"})
      for (const char* channel : {"1", "2"}) {
        const std::string name = std::string(value) + channel + "_now";
        auto* box = dynamic_cast<setupdesk::TLabeledEdit*>(f.Named(name.c_str()));
        ASSERT_NE(box, nullptr) << name;
        const QRect rect(box->Edit->mapTo(&f, QPoint(0, 0)), box->Edit->size());
        EXPECT_GE(rect.left(), viewport.left()) << language.name << ": " << name;
        EXPECT_LE(rect.right(), viewport.right()) << language.name << ": " << name << " beyond the page's width";
        for (const QString& text : widest)
          EXPECT_LE(box->Edit->fontMetrics().horizontalAdvance(text), TextRoom(*box->Edit))
              << language.name << ": " << name << " cuts \"" << text.toStdString() << "\"";
      }
  }
}

// The collection page at the window's default size in every language: the
// period and the data file have their captions beside them (the period's
// unit after it), every control stands above the chart and none lies over
// another, the channel groups have titles and hold their values and logs.
TEST_F(Desk, TheCollectionControlsHaveCaptionsAndStandAboveTheChart) {
  auto& f = Start();
  ShowAtDefaultSize(f);
  auto* column = f.findChild<QWidget*>("CollectionColumn");
  ASSERT_NE(column, nullptr);
  auto rect = [column](QWidget* w) { return QRect(w->mapTo(column, QPoint(0, 0)), w->size()); };
  auto widget = [&f](const char* name) { return qobject_cast<QWidget*>(f.Named(name)); };
  for (const Language& language : kLanguages) {
    (f.*language.set)();
    ShowPage(f, "AutoUpdate");
    SCOPED_TRACE(language.name);
    // Side by side, on one line, in this order.
    const std::vector<std::vector<const char*>> rows = {{"Repeat", "TimeRepeat", "RepeatText", "Start", "Stop"},
                                                        {"PathLogText", "PathLog", "SpeedButton15"}};
    for (const auto& row : rows)
      for (size_t i = 1; i < row.size(); ++i) {
        const QRect a = rect(widget(row[i - 1])), b = rect(widget(row[i]));
        EXPECT_LT(std::abs(a.center().y() - b.center().y()), 12) << row[i - 1] << " / " << row[i];
        EXPECT_LE(a.right(), b.left()) << row[i - 1] << " / " << row[i];
      }
    for (const char* caption : {"Repeat", "RepeatText", "PathLogText"}) {
      auto* label = qobject_cast<QLabel*>(widget(caption));
      ASSERT_NE(label, nullptr) << caption;
      EXPECT_FALSE(label->text().trimmed().isEmpty()) << caption;
      EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->contentsRect().width())
          << caption << " cut";
    }
    const QRect chart = rect(widget("Chart1"));
    const char* const above[] = {"Repeat", "TimeRepeat", "RepeatText", "Start", "Stop", "SaveToFile",
                                 "PathLogText", "PathLog", "SpeedButton15", "ProgressBarTimeRepeat", "BitBtn4",
                                 "CondText", "Channel1", "Channel2", "Channels12", "ViewCH1", "ViewCH2", "BitBtn14"};
    for (size_t i = 0; i < std::size(above); ++i) {
      QWidget* w = widget(above[i]);
      ASSERT_NE(w, nullptr) << above[i];
      EXPECT_TRUE(w->isVisible()) << above[i];
      EXPECT_LE(rect(w).bottom(), chart.top()) << above[i] << " over or below the chart";
      for (size_t j = 0; j < i; ++j)
        EXPECT_FALSE(rect(w).intersects(rect(widget(above[j])))) << above[i] << " over " << above[j];
    }
    for (const char* channel : {"1", "2"}) {
      auto* group = qobject_cast<QGroupBox*>(widget((std::string("Channel") + channel).c_str()));
      ASSERT_NE(group, nullptr);
      EXPECT_FALSE(group->title().isEmpty());
      for (const char* value : {"Vw", "Vs", "Vc", "Aw", "Ac", "Qw", "Qc", "Pn", "Tn", "Pw", "Tw", "Cf", "K"})
        EXPECT_TRUE(group->isAncestorOf(widget((std::string(value) + channel + "_now").c_str()))) << value << channel;
      EXPECT_TRUE(group->isAncestorOf(widget((std::string("LogDev") + channel).c_str())));
    }
    EXPECT_FALSE(qobject_cast<QGroupBox*>(widget("Channels12"))->title().isEmpty());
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
    ASSERT_TRUE(testsupport::SettleGui()) << "the window never comes to rest";
    for (QLineEdit* field : {f.adv_port->lineEdit(), static_cast<QLineEdit*>(f.adv_net_adr),
                             static_cast<QLineEdit*>(f.adv_TimeOut)}) {
      EXPECT_LE(field->fontMetrics().horizontalAdvance(field->text()), TextRoom(*field))
          << port << ": " << field->objectName().toStdString() << " shows \"" << field->text().toStdString()
          << "\" in " << field->width() << " px";
    }
  }
}

}  // namespace
