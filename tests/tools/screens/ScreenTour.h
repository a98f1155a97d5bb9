#pragma once
// What every stop of the screenshot tour shares: the folder the pictures go
// to, the language of this run, and the ways a window is brought on screen
// and saved. A window is shown at the size it gives itself, left to lay
// itself out for a moment, and saved with QWidget::grab() as
// "<program-or-library>-<window>-<state>-<language>.png"; every print path
// an operator has is printed into "<name>-<language>.pdf" beside them (with
// its first page as a picture of the same name). A modal dialog is
// caught inside its own loop, saved and closed, so the tour never waits for
// anyone.
#include <QPointer>
#include <QWidget>
#include <deque>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace platform {
struct TDialogRequest;
}

namespace screens {

class ScreenTour {
 public:
  // language: 0 English, 1 Russian, 2 Ukrainian.
  // Installs itself as the dialog service's handler: every box and file,
  // print, font or colour dialog is shown without a loop, saved under the
  // next expected name and answered with its harmless choice (cancel, no;
  // a print the tour asked for goes into a PDF file).
  ScreenTour(std::string folder, int language, std::string database);
  ~ScreenTour();
  ScreenTour(const ScreenTour&) = delete;
  ScreenTour& operator=(const ScreenTour&) = delete;

  int Language() const { return language_; }
  // "en", "ru", "uk".
  std::string Code() const;
  static std::string Code(int language);
  // The demo database the windows are opened on.
  const std::string& Database() const { return database_; }
  // A scratch folder of this run (program settings, copies).
  std::string Scratch(const std::string& name) const;

  // Shows w (at its own size), lets it lay out and saves it as name.
  void Shoot(QWidget* w, const std::string& name);
  // Runs action; each window it opens is saved under the next of names:
  // a modal one inside its loop (then rejected, so the action goes on), the
  // others once the action has returned (then closed, unless keepOpen).
  // Returns the windows left open.
  std::vector<QWidget*> Opened(const std::vector<std::string>& names, const std::function<void()>& action,
                               bool keepOpen = false);
  // The next print asked of the dialog service goes into a PDF file (the
  // print dialog's picture is saved first, under its expected name), and its
  // first page is saved as name: what the report looks like on paper.
  void PrintNextTo(const std::string& name);
  // Prints what a print preview window of the print service shows through
  // its print button into the PDF `name` (its print dialog saved as
  // "<name>-print-dialog"), then closes the window.
  void PrintFromPreview(QWidget* preview, const std::string& name);
  // Prints through `action` (a window's print command) into the PDF `name`,
  // the print dialog saved as "<name>-print-dialog" when one shows.
  void PrintThrough(const std::string& name, const std::function<void()>& action, bool dialog = true);
  // Every PDF the tour wrote, beside the pictures.
  const std::vector<std::string>& Pdfs() const { return pdfs_; }
  // For a dialog whose modal loop a test hook replaces: shows it without a
  // loop, saves it under the next expected name, hides it.
  void ShootModal(QWidget& dialog);
  // Names expected next by ShootModal.
  void Expect(const std::vector<std::string>& names);

  // Runs the event loop for ms milliseconds.
  static void Pump(int ms);
  // Runs the event loop until cond holds or ms pass.
  static bool WaitUntil(const std::function<bool()>& cond, int ms);

  int Saved() const { return saved_; }
  int Missed() const { return missed_; }

 private:
  std::string NextName();
  int Answer(const platform::TDialogRequest& request, char* answer, size_t size);
  void Save(QWidget* w, const std::string& name);
  void CatchModal();
  void SavePrintedPage();
  static void Settle(QWidget* w);

  std::string folder_;
  int language_;
  std::string database_;
  std::deque<std::string> pending_;
  std::set<QWidget*> caught_;
  std::string printName_;
  std::string printFile_;
  std::vector<std::string> pdfs_;
  int saved_ = 0;
  int missed_ = 0;
  int unnamed_ = 0;
};

// The stops of the tour, one per program or library group.
void TourNetdesk(ScreenTour& tour);
void TourViewer0B01(ScreenTour& tour);
void TourViewer0701(ScreenTour& tour);
void TourSetupdesk(ScreenTour& tour);
void TourPollkeeper(ScreenTour& tour);

}  // namespace screens
