#pragma once
// Base of the desk's modal dialogs. Each dialog is created once and shown
// many times; ShowModal runs the dialog's FormShow and then the modal loop.
// A test replaces the modal loop with a hook that drives the dialog's
// controls and returns the closing result, so nothing ever blocks.
#include <QDialog>
#include <functional>

class QListWidget;

namespace netdesk {

// A check list as wide and as high as its items, so no item is cut off in
// any language (at most maxRows rows high; more scroll).
void FitListToItems(QListWidget* list, int maxRows = 12);

class TDeskDialog : public QDialog {
 public:
  explicit TDeskDialog(QWidget* parent = nullptr);

  // What happens when the dialog is shown: texts, lists, remembered state.
  virtual void FormShow() {}

  // FormShow, then the modal loop (or the installed hook). Returns the
  // closing result: QDialog::Accepted or QDialog::Rejected.
  int ShowModal();

  // Grows the dialog to what its texts need (never shrinks it) and places it
  // over the window it belongs to, inside the screen. ShowModal runs it.
  void FitAndPlace();
  // Grows the dialog to what its texts need at its width (never shrinks it,
  // never wider than the screen). It runs again by itself whenever a text of
  // the open dialog changes its layout (an error line set after a refusal),
  // keeping the dialog where it stands, inside the screen.
  void Fit();

  using TModalHook = std::function<int(TDeskDialog&)>;
  // Process-wide; an empty hook restores the real modal loop.
  static void SetModalHook(TModalHook hook);

 protected:
  // Push buttons of a dialog are not pressed by Enter unless the form makes
  // one the default: Qt would make every one of them a candidate, so Enter
  // in an edit would close the dialog or start a search.
  void showEvent(QShowEvent* event) override;
  bool event(QEvent* event) override;

 private:
  QRect ScreenArea() const;
  // Moves the frame's centre to over's (when valid), then inside the screen.
  void KeepOnScreen(const QRect& over);
  bool fitting_ = false;
};

}  // namespace netdesk
