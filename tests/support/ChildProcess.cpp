/*
 * Runs a program as a child process and gathers its standard output in one growing text. Start
 * clears that text, WaitForLine and WaitForEnd add to it, and Signal reaches the child in between.
 * The preload helper builds a library list from what the current process has loaded.
 */
#include "support/ChildProcess.h"

#include <QCoreApplication>
#include <QProcessEnvironment>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <link.h>

namespace testsupport {

namespace {
// Long enough for a loaded machine; only a hung child reaches it.
constexpr int kLongWaitMs = 60000;
}  // namespace

QString BinFolder() {
  const char* bin = std::getenv("SUITE_BIN_DIR");
  return bin && *bin ? QString(bin) : QCoreApplication::applicationDirPath() + "/../bin";
}

QString PreloadAfterSanitizers(const QString& library) {
  QStringList first;
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* data) {
        const char* path = info->dlpi_name;
        const char* slash = path ? std::strrchr(path, '/') : nullptr;
        const char* name = slash ? slash + 1 : path;
        // Matching the start of the file name accepts versioned names too, such as libasan.so.8.
        for (const char* runtime : {"libasan.so", "libtsan.so", "libubsan.so", "liblsan.so", "libhwasan.so"})
          if (name && std::strncmp(name, runtime, std::strlen(runtime)) == 0)
            static_cast<QStringList*>(data)->append(QString::fromLocal8Bit(path));
        return 0;
      },
      &first);
  first.append(library);
  return first.join(' ');
}

bool TChildProcess::Start(const QString& program, const QStringList& args,
                          const std::map<QString, QString>& env, const QString& folder) {
  QProcessEnvironment all = QProcessEnvironment::systemEnvironment();
  all.insert("QT_QPA_PLATFORM", "offscreen");
  // The caller's variables go in last, so they can override the offscreen platform as well as
  // inherited values.
  for (const auto& [name, value] : env) all.insert(name, value);
  process_.setProcessEnvironment(all);
  if (!folder.isEmpty()) process_.setWorkingDirectory(folder);
  output_.clear();
  process_.start(program.contains('/') ? program : BinFolder() + "/" + program, args);
  return process_.waitForStarted(kLongWaitMs);
}

bool TChildProcess::WaitForLine(const QString& line) {
  for (;;) {
    output_ += QString::fromUtf8(process_.readAllStandardOutput());
    // The whole output since Start is searched, so a line that came earlier matches at once. The
    // wait limit applies to each silence, not to the total.
    if (output_.split('\n').contains(line)) return true;
    if (!process_.waitForReadyRead(kLongWaitMs)) return false;
  }
}

bool TChildProcess::Signal(int signal) {
  const qint64 pid = process_.processId();
  // The process id is 0 when no child runs, and kill with 0 would signal the test's own process
  // group.
  return pid > 0 && ::kill(static_cast<pid_t>(pid), signal) == 0;
}

bool TChildProcess::WaitForEnd() {
  const bool ended = process_.waitForFinished(kLongWaitMs);
  // Collects what the child wrote after the last WaitForLine.
  output_ += QString::fromUtf8(process_.readAllStandardOutput());
  if (!ended) {
    process_.kill();
    process_.waitForFinished(kLongWaitMs);
  }
  return ended;
}

}  // namespace testsupport
