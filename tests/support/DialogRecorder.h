#pragma once
// Answers every message box, question and file dialog during a test and
// records what was asked. Installed for the whole run by the test main; a
// test scripts answers with Answer() / AnswerText() and reads Requests().
#include <deque>
#include <string>
#include <vector>

namespace testsupport {

struct RecordedDialog {
  int kind;
  std::string text;
  std::string caption;
  int buttons;
  int icon;
  std::string extra;
};

class DialogRecorder {
 public:
  static DialogRecorder& Instance();
  void Install();
  void Clear();  // requests, scripted answers and where file dialogs open
  // Next answers, in order; when none is scripted: Ok / No / Cancel / "".
  // File, folder, print, printer-setup, print-preview, font and colour
  // dialogs take the answer texts (empty: cancelled); message boxes the
  // modal results.
  void Answer(int modalResult);
  void AnswerText(const std::string& path);
  const std::vector<RecordedDialog>& Requests() const { return requests_; }
  // Texts of the recorded requests, for quick assertions.
  std::vector<std::string> Texts() const;

 private:
  static int Handle(void* ctx, const void* request, char* answer, size_t size);
  std::vector<RecordedDialog> requests_;
  std::deque<int> answers_;
  std::deque<std::string> texts_;
};

}  // namespace testsupport
