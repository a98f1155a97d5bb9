/*
 * Checks TTrayComp against a recorded desktop and, in the last two tests, on the Qt platform in
 * use. MakeTray builds a component that owns a RecordingHost; the tests play the desktop by
 * calling the handler and the minimise and restore callbacks registered there, then read the
 * host's call list, the accepted icon changes and the boxes in DialogRecorder. The recorder and
 * the time scale are shared by the whole process, so tests that change them clear or restore them.
 */
#include <QApplication>
#include <QMenu>
#include <QPixmap>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "components/TrayComp.h"
#include "components/TrayMessages.h"
#include "platform/Clock.h"
#include "support/DialogRecorder.h"
#include "platform/TestSeams.h"

namespace {

// A desktop that records what the component asks of it. The icon is "added"
// only when the shell accepts it; modifying an icon not added fails, as the
// shell's does.
class RecordingHost : public TTrayHost {
 public:
  // Decides the answer of AddIcon and DeleteIcon alike; set to false before SetVisible, it makes
  // both showing and removing the icon fail.
  bool shellAccepts = true;
  bool added = false;
  std::vector<std::string> calls;
  std::vector<TNotifyIconData> modified;  // what each successful modify carried
  MessageHandler handler;
  std::function<void()> appMinimize, appRestore;
  QMenu* poppedUp = nullptr;

  bool AddIcon(const TNotifyIconData&) override {
    calls.push_back("add");
    added = shellAccepts;
    return shellAccepts;
  }
  // A refused change is not recorded, so an empty modified list proves that no change reached a
  // shown icon.
  bool ModifyIcon(const TNotifyIconData& data) override {
    if (!added) return false;
    calls.push_back("modify");
    modified.push_back(data);
    return true;
  }
  bool DeleteIcon(const TNotifyIconData&) override {
    calls.push_back("delete");
    const bool ok = shellAccepts;
    added = false;
    return ok;
  }
  void SetMessageHandler(MessageHandler h) override { handler = std::move(h); }
  void SetApplicationEvents(std::function<void()> m, std::function<void()> r) override {
    appMinimize = std::move(m);
    appRestore = std::move(r);
  }
  void MinimizeApplication() override { calls.push_back("minimize"); }
  void RestoreApplication() override { calls.push_back("restore"); }
  void HideApplicationWindow() override { calls.push_back("hide window"); }
  void ShowApplicationWindow() override { calls.push_back("show window"); }
  void PopupMenuAtCursor(QMenu* menu) override {
    calls.push_back("popup");
    poppedUp = menu;
  }
  void TerminateApplication() override { calls.push_back("terminate"); }
  QIcon ApplicationIcon() override { return appIcon; }

  QIcon appIcon = Coloured(Qt::gray);

  // Each call paints a new pixmap, so each icon has a cacheKey of its own; the tests compare icons
  // by that key, which copies share.
  static QIcon Coloured(Qt::GlobalColor colour) {
    QPixmap p(16, 16);
    p.fill(colour);
    return QIcon(p);
  }
  void Clear() {
    calls.clear();
    modified.clear();
  }
};

// The component owns the host, so the raw pointer is good for as long as comp lives and must not
// be deleted.
struct Tray {
  RecordingHost* host;
  std::unique_ptr<TTrayComp> comp;
};

Tray MakeTray() {
  auto host = std::make_unique<RecordingHost>();
  RecordingHost* raw = host.get();
  return {raw, std::make_unique<TTrayComp>(nullptr, std::move(host))};
}

// Indexed by TTrayCompButtonClick in the test of the mouse actions, so the order must follow the
// enumerators; arNone has no entry.
const intptr_t kMouse[] = {tray::WM_LBUTTONDOWN, tray::WM_LBUTTONDBLCLK, tray::WM_LBUTTONUP,
                           tray::WM_RBUTTONDOWN, tray::WM_RBUTTONDBLCLK, tray::WM_RBUTTONUP};

}  // namespace

// Before the icon is shown, Update and SetHint must not reach the shell; the hint is kept and goes
// out once the icon is visible.
TEST(TrayComp, NeverVisibleShowsNothing) {
  Tray t = MakeTray();
  EXPECT_FALSE(t.comp->Visible());
  EXPECT_TRUE(t.comp->Hide());
  EXPECT_EQ(t.comp->RestoreOn, arLeftDblClick);
  EXPECT_EQ(t.comp->PopupMenuOn, arNone);
  EXPECT_EQ(t.comp->Interval(), 1000);
  EXPECT_EQ(t.comp->IconData().uFlags, TNotifyIconData::NIF_ICON | TNotifyIconData::NIF_MESSAGE);
  EXPECT_EQ(t.comp->IconData().uCallbackMessage, 1124u);
  t.comp->Update();
  t.comp->SetHint("pump station");
  EXPECT_FALSE(t.host->added);
  EXPECT_TRUE(t.host->modified.empty());

  t.comp->SetVisible(true);
  ASSERT_TRUE(t.host->added);
  t.comp->Update();
  ASSERT_FALSE(t.host->modified.empty());
  EXPECT_EQ(t.host->modified.back().szTip, "pump station");
}

// A hint holds at most 63 characters and a longer one is refused whole, not cut: after 64 x the 63
// h are still in both Hint and szTip.
TEST(TrayComp, HintRules) {
  Tray t = MakeTray();
  t.comp->SetVisible(true);
  t.comp->SetHint(std::string(63, 'h'));
  EXPECT_EQ(t.comp->Hint(), std::string(63, 'h'));
  EXPECT_TRUE(t.comp->IconData().uFlags & TNotifyIconData::NIF_TIP);

  t.comp->SetHint(std::string(64, 'x'));  // too long: the old hint stays
  EXPECT_EQ(t.comp->Hint(), std::string(63, 'h'));
  EXPECT_EQ(t.comp->IconData().szTip, std::string(63, 'h'));
  std::string cyrillic;  // Cyrillic letters count one each
  for (int i = 0; i < 63; ++i) cyrillic += "ж";
  // 63 of these letters take 126 bytes in UTF-8, so a limit counted in bytes would refuse this
  // hint.
  t.comp->SetHint(cyrillic);
  EXPECT_EQ(t.comp->Hint(), cyrillic);

  // An empty hint drops the NIF_TIP flag alone; the icon flag stays and mouse messages still
  // arrive.
  t.comp->SetHint("");
  EXPECT_EQ(t.comp->Hint(), "");
  EXPECT_FALSE(t.comp->IconData().uFlags & TNotifyIconData::NIF_TIP);
  EXPECT_TRUE(t.comp->IconData().uFlags & TNotifyIconData::NIF_ICON);
  int downs = 0;
  t.comp->OnLButtonDown = [&](TTrayComp*) { ++downs; };
  t.host->handler(tray::kCallbackMessage, 0, tray::WM_LBUTTONDOWN);
  EXPECT_EQ(downs, 1);
}

TEST(TrayComp, MouseActionsRestoreAndShowTheMenuAsChosen) {
  // For each choice of action, only the matching mouse message acts.
  for (int action = arLeftClick; action <= arNone; ++action) {
    Tray t = MakeTray();
    QMenu menu;
    t.comp->PopupMenu = &menu;
    t.comp->RestoreOn = static_cast<TTrayCompButtonClick>(action);
    t.comp->PopupMenuOn = static_cast<TTrayCompButtonClick>(action);
    std::vector<std::string> events;
    t.comp->OnRestore = [&](TTrayComp*) { events.push_back("OnRestore"); };
    for (intptr_t message : kMouse) {
      t.host->Clear();
      events.clear();
      t.host->handler(tray::kCallbackMessage, 0, message);
      // arNone is tested first because it has no entry in kMouse. With arLeftDblClick,
      // WM_LBUTTONDBLCLK alone matches and the other five messages must cause no call.
      const bool matches = action != arNone && kMouse[action] == message;
      const std::vector<std::string> expected =
          matches ? std::vector<std::string>{"restore", "popup"} : std::vector<std::string>{};
      EXPECT_EQ(t.host->calls, expected) << "action " << action << " message " << message;
      EXPECT_EQ(events.size(), matches ? 1u : 0u);
    }
  }
}

// RestoreOn is left at its default, arLeftDblClick. The events list is not cleared between
// messages, so it shows that each handler ran once and in order.
TEST(TrayComp, DoubleClickRestoresAndRightButtonUpShowsTheMenu) {
  Tray t = MakeTray();
  QMenu menu;
  t.comp->PopupMenu = &menu;
  t.comp->PopupMenuOn = arRightClickUp;
  std::vector<std::string> events;
  t.comp->OnRButtonDown = [&](TTrayComp*) { events.push_back("rdown"); };
  t.comp->OnRButtonUp = [&](TTrayComp*) { events.push_back("rup"); };
  t.comp->OnLButtonDblClick = [&](TTrayComp*) { events.push_back("ldbl"); };

  t.host->handler(tray::kCallbackMessage, 0, tray::WM_LBUTTONDBLCLK);
  EXPECT_EQ(t.host->calls, (std::vector<std::string>{"restore"}));
  t.host->Clear();
  t.host->handler(tray::kCallbackMessage, 0, tray::WM_RBUTTONDOWN);
  EXPECT_TRUE(t.host->calls.empty());
  t.host->handler(tray::kCallbackMessage, 0, tray::WM_RBUTTONUP);
  EXPECT_EQ(t.host->calls, (std::vector<std::string>{"popup"}));
  EXPECT_EQ(t.host->poppedUp, &menu);
  EXPECT_EQ(events, (std::vector<std::string>{"ldbl", "rdown", "rup"}));

  t.comp->PopupMenu = nullptr;  // no menu, nothing to show
  t.host->Clear();
  t.host->handler(tray::kCallbackMessage, 0, tray::WM_RBUTTONUP);
  EXPECT_TRUE(t.host->calls.empty());
}

// Hiding the window takes a visible icon: Hide starts out true, yet the first minimise hides
// nothing because the icon is not shown. OnMinimize still fires on all three minimisings, two from
// the desktop and one from Minimize.
TEST(TrayComp, MinimiseHidesTheWindowOnlyWhileTheIconIsVisible) {
  Tray t = MakeTray();
  int minimized = 0, restored = 0;
  t.comp->OnMinimize = [&](TTrayComp*) { ++minimized; };
  t.comp->OnRestore = [&](TTrayComp*) { ++restored; };

  t.host->appMinimize();  // the operator minimises the program
  EXPECT_EQ(t.host->calls, (std::vector<std::string>{"minimize"}));

  t.comp->SetVisible(true);
  EXPECT_TRUE(t.comp->Hide());
  t.host->Clear();
  t.host->appMinimize();
  t.host->appRestore();
  EXPECT_EQ(t.host->calls,
            (std::vector<std::string>{"minimize", "hide window", "restore", "show window"}));

  t.comp->SetVisible(false);
  EXPECT_FALSE(t.comp->Hide());
  t.host->Clear();
  t.comp->Minimize();
  EXPECT_EQ(t.host->calls, (std::vector<std::string>{"minimize"}));
  EXPECT_EQ(minimized, 3);
  EXPECT_EQ(restored, 1);
}

TEST(TrayComp, ShellFailuresAreReportedAndEndTheProgram) {
  auto& rec = testsupport::DialogRecorder::Instance();
  rec.Clear();
  Tray t = MakeTray();
  t.host->shellAccepts = false;
  t.comp->SetVisible(true);
  t.comp->SetVisible(false);
  ASSERT_EQ(rec.Requests().size(), 2u);
  EXPECT_EQ(rec.Requests()[0].text, "Cannot Create System Shell Notification Icon");
  EXPECT_EQ(rec.Requests()[1].text, "Cannot Remove System Shell Notification Icon");
  EXPECT_EQ(rec.Requests()[0].caption, "Application Error");
  EXPECT_EQ(std::count(t.host->calls.begin(), t.host->calls.end(), "terminate"), 2);
  rec.Clear();
}

// WM_QUERYENDSESSION just asks, so it is answered with 1 and the icon stays; WM_ENDSESSION with 1
// says the session does end, and then the icon goes.
TEST(TrayComp, SessionEndAndDestructionRemoveTheIcon) {
  Tray t = MakeTray();
  t.comp->SetVisible(true);
  EXPECT_EQ(t.host->handler(tray::WM_QUERYENDSESSION, 0, 0), 1);
  EXPECT_TRUE(t.host->added);
  t.host->handler(tray::WM_ENDSESSION, 1, 0);
  EXPECT_FALSE(t.host->added);
  EXPECT_EQ(t.host->calls.back(), "delete");
}

TEST(TrayComp, AnimationCyclesThroughTheIconsOnTheTimer) {
  Tray t = MakeTray();
  const QList<QIcon> icons = {RecordingHost::Coloured(Qt::red), RecordingHost::Coloured(Qt::green),
                              RecordingHost::Coloured(Qt::blue)};
  t.comp->SetAnimate(true);  // no icons yet: stays off
  EXPECT_FALSE(t.comp->Animate());

  t.comp->Icons = &icons;
  t.comp->Loaded();
  EXPECT_EQ(t.comp->Icon().cacheKey(), icons[0].cacheKey());
  t.comp->SetVisible(true);
  // The scale is put back before the cycle is checked, and the wait uses EXPECT, not ASSERT, so
  // that a timeout still reaches the line that restores it.
  const double scale = platform::TimeScale();
  platform::SetTimeScale(0.005);  // 1000 ms steps run in 5 ms
  t.comp->SetInterval(1000);
  t.comp->SetAnimate(true);
  EXPECT_TRUE(t.comp->Animate());
  // Every tick hands the next icon to the shell; read the cycle from there.
  EXPECT_TRUE(QTest::qWaitFor([&] { return t.host->modified.size() >= 8; }, 5000));
  t.comp->SetAnimate(false);
  platform::SetTimeScale(scale);
  std::vector<int> seen;
  // Neighbouring changes with the same icon count as one step: 1, 1, 2, 0 becomes 1, 2, 0. An icon
  // that is not in the list shows as -1.
  for (const TNotifyIconData& d : t.host->modified) {
    int index = -1;
    for (int i = 0; i < icons.size(); ++i)
      if (icons[i].cacheKey() == d.hIcon.cacheKey()) index = i;
    if (seen.empty() || seen.back() != index) seen.push_back(index);
  }
  // Cut to four steps, since the number of ticks varies. A shorter cycle is padded with 0 and so
  // fails: 1, 2, 0 would read 1, 2, 0, 0.
  seen.resize(4);
  // Loaded has already chosen icon 0, so the first tick shows icon 1, and after icon 2 the cycle
  // goes back to 0.
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 0, 1}));
  EXPECT_EQ(t.host->modified.back().hIcon.cacheKey(), icons[t.comp->IconIndex()].cacheKey());

  t.comp->SetDefaultIcon();
  EXPECT_EQ(t.host->modified.back().hIcon.cacheKey(), t.host->appIcon.cacheKey());
}

TEST(TrayComp, RealDesktopWithoutATray) {
  // The offscreen platform has no notification area: showing the icon is
  // refused and reported; hiding an icon that was never shown is no failure.
  auto& rec = testsupport::DialogRecorder::Instance();
  rec.Clear();
  {
    // The inner block ends before the check, so the destructor is covered too.
    TTrayComp hidden;
    hidden.SetVisible(false);
  }
  EXPECT_TRUE(rec.Requests().empty());
  TTrayComp comp;
  comp.SetVisible(true);
  ASSERT_EQ(rec.Texts(), (std::vector<std::string>{"Cannot Create System Shell Notification Icon"}));
  rec.Clear();
}

// With no host passed in, the window's state change comes through the component's own host; the
// counts of 1 catch a change reported twice.
TEST(TrayComp, OperatorMinimisingAWindowReachesTheComponentOnce) {
  QWidget window;
  window.setObjectName("MainForm");
  window.show();
  TTrayComp comp;
  int minimized = 0, restored = 0;
  comp.OnMinimize = [&](TTrayComp*) { ++minimized; };
  comp.OnRestore = [&](TTrayComp*) { ++restored; };
  window.showMinimized();
  EXPECT_EQ(minimized, 1);
  window.showNormal();
  EXPECT_EQ(restored, 1);
}
