#pragma once
// A program of the suite (or a test's own helper) run as a child process,
// offscreen, for tests of what the process does as a whole: start, signals,
// its output and its exit.
#include <QProcess>
#include <QString>
#include <QStringList>
#include <map>

namespace testsupport {

class TChildProcess {
 public:
  // program: a path, or the name of a program in the suite's bin folder.
  // env: variables set beside the test's own; folder: the working folder
  // (the test's when empty).
  bool Start(const QString& program, const QStringList& args = {},
             const std::map<QString, QString>& env = {}, const QString& folder = {});
  // Waits for a line of the child's standard output.
  bool WaitForLine(const QString& line);
  // Sends a signal to the child (kill -SIGNAL).
  bool Signal(int signal);
  // Waits for the end; false when the child is still running after a long
  // wait (it is killed then).
  bool WaitForEnd();
  QProcess& Process() { return process_; }
  const QString& Output() const { return output_; }

 private:
  QProcess process_;
  QString output_;
};

// The suite's bin folder (SUITE_BIN_DIR, or bin beside the tests' folder).
QString BinFolder();

// The LD_PRELOAD value that puts `library` (the fault shim) into a child of
// this test. A program built with a sanitizer must load the sanitizer's
// runtime first, or it stops before main; the suite's programs are built as
// the test is, so the runtimes this test has loaded (none in a plain build)
// come first, in their order, then the library.
QString PreloadAfterSanitizers(const QString& library);

}  // namespace testsupport
