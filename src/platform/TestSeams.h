#pragma once
// What the platform layer holds for tests only: the product never calls
// what is declared here. A test takes the place of the machine's time
// (the time scale, a clock for the timers, the pauses), of the desktop's
// beep, of "now", and of the operator at every dialog. Each is kept on the
// application object or in the environment, so the run-time libraries' own
// copies of the platform follow the test.
#include <QDateTime>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

class QDialog;

namespace platform {

// ---------------------------------------------------------------------------
// Time (Clock.h).

// Every interval scaled by this factor from now on (SUITE_TIME_SCALE).
void SetTimeScale(double factor);

// While set, Sleep hands the scaled interval to this function
// instead of blocking for it. A pause that stands for bytes crossing a line
// (an echo coming back) can then end when those bytes are there, however
// late a simulated instrument's thread runs. Set it while no other thread
// sleeps through the seam; null puts the plain sleep back.
void SetSleepHook(std::function<void(int scaledMs)> hook);

// ---------------------------------------------------------------------------
// A clock for the platform timers (Timer.h) that only a test moves on.
//
// While one is set, every TTimer armed on the main thread waits on it instead
// of on the machine's time, and fires only when the test advances the clock
// past its due time: in the order of the due times, on the test's (main)
// thread, however late any thread of the machine runs. A test then decides
// what has happened on a line before a time-out, a guard or a pause can end,
// so a loaded machine cannot change the order of events. Intervals still
// pass through ScaledInterval; the clock counts those milliseconds.
//
// GetTickCount and Sleep stay on the machine's time: they bound waits that
// block their thread (a port read, a pause for an echo), which no test could
// move on. The clock is kept on the application object, so the libraries'
// own copies of the timers reach it too.

class TTimer;

class TTimerClock {
 public:
  TTimerClock() = default;
  TTimerClock(const TTimerClock&) = delete;
  TTimerClock& operator=(const TTimerClock&) = delete;

  // Milliseconds since the clock was made.
  int64_t Now() const { return now_; }
  // When the next armed timer is due; -1 when none is armed.
  int64_t NextDue() const;
  // Moves the clock on to `until`, firing every timer that falls due on the
  // way at its own time (a repeating one each time it falls due).
  void AdvanceTo(int64_t until);
  void Advance(int64_t ms) { AdvanceTo(now_ + ms); }
  // Moves the clock on to the next due time and fires every timer due then.
  // False, with the clock unmoved, when no timer is armed.
  bool Step();

 private:
  friend class TTimer;
  friend void SetTimerClock(TTimerClock* clock);

  struct Entry {
    TTimer* timer;
    int64_t due;
    int interval;
    bool singleShot;
    uint64_t order;  // arming order: timers due at once fire in it
  };
  // Arms (or re-arms, restarting its period) a timer.
  void Arm(TTimer* timer, int intervalMs, bool singleShot);
  void Disarm(TTimer* timer);
  // Fires the first timer due by `until`; false when none is.
  bool FireNext(int64_t until);
  // The clock is taken away: its timers go on on the machine's time.
  void HandBack();

  std::vector<Entry> armed_;
  int64_t now_ = 0;
  uint64_t nextOrder_ = 0;
};

// The clock the timers wait on; null (the default) is the machine's time.
// Set it on the main thread before the code under test arms its timers;
// when it is taken away, the timers armed on it go on on the machine's time
// with their whole intervals.
void SetTimerClock(TTimerClock* clock);
TTimerClock* TimerClock();

// ---------------------------------------------------------------------------
// The beep (Beep.h): a hook in place of the sound; an empty hook puts the
// desktop's beep back.
using TBeepHook = std::function<void(int frequencyHz, int durationMs)>;
void SetBeepHook(TBeepHook hook);

// ---------------------------------------------------------------------------
// "Now" (WallClock.h).

// Pins "now" for this process and every library it loads; an invalid
// date-time unpins it.
void SetNow(const QDateTime& at);
void ClearNow();

// ---------------------------------------------------------------------------
// The operator at the dialogs (MessageService.h): a handler answers every
// box and dialog request in place of the Qt dialog.

enum TDialogKind : int {
  dkMessage = 0,          // modal box; answer is a TModalResult
  dkMessageModeless = 1,  // shown without waiting; answer ignored
  dkSelectDirectory = 2,  // answer text: the folder, empty when cancelled
  dkOpenFile = 3,         // answer text: the file, empty when cancelled
  dkSaveFile = 4,
  // The modal print dialogs. Each hands the current choice as text in extra
  // and takes the chosen one back as answer text; empty means cancelled.
  dkPrint = 5,            // TPrinterSettings text with the page range
  dkPrinterSetup = 6,     // TPrinterSettings text
  dkFont = 7,             // font as QFont::toString gives it ("Arial,8,-1,5,700,...")
  dkColor = 8,            // "#rrggbb"
  // A print preview of a picture the caller paints: the answer is the
  // TPrinterSettings text to print with (any non-empty text prints on the
  // default printer), empty when closed without printing.
  dkPrintPreview = 9,
};

struct TDialogRequest {
  int kind;
  const char* text;     // UTF-8
  const char* caption;  // UTF-8
  int buttons;
  int icon;
  const char* extra;    // start folder, or file filter "Name (*.x)"
};

// Returns the modal result; for file and folder dialogs writes the chosen
// path (UTF-8, NUL-terminated) to answer and returns mrOk, or mrCancel.
using TDialogHandler = int (*)(void* context, const TDialogRequest* request, char* answer,
                               size_t answerSize);

void InstallDialogHandler(TDialogHandler handler, void* context);
void RemoveDialogHandler();

// Tests of the dialog itself: while a probe is set, the print and
// printer-setup dialogs show their own Qt dialog (also offscreen, in place
// of the handler's answer) and hand it to the probe once it runs; the probe
// looks at it, fills it in and closes it. Empty removes it.
void SetPrintDialogProbe(std::function<void(QDialog&)> probe);

}  // namespace platform
