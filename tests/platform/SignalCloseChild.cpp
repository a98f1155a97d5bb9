// A window for the signal tests, run as a child process: it says "ready"
// once its event loop runs, "close" at each close of its window (refused
// when started with "refuse") and "ended" when the event loop has ended;
// started with "ask" it first asks a question from its first show.
#include <QApplication>
#include <QDialog>
#include <QCloseEvent>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstring>

#include "platform/SignalClose.h"

namespace {
void Say(const char* text) {
  std::printf("%s\n", text);
  std::fflush(stdout);
}

class TWindow : public QWidget {
 public:
  explicit TWindow(bool refuse, bool ask) : refuse_(refuse), ask_(ask) {}

 protected:
  // With "ask", the first show asks a question before the event loop runs,
  // as a first start does.
  void showEvent(QShowEvent*) override {
    if (!ask_) return;
    ask_ = false;
    QDialog question(this);
    QTimer::singleShot(0, [] { Say("asking"); });
    Say(question.exec() == QDialog::Accepted ? "answered yes" : "answered no");
  }
  void closeEvent(QCloseEvent* event) override {
    Say(refuse_ ? "close refused" : "close");
    if (refuse_) event->ignore(); else event->accept();
  }

 private:
  bool refuse_;
  bool ask_;
};
}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  TWindow window(argc > 1 && std::strcmp(argv[1], "refuse") == 0, argc > 1 && std::strcmp(argv[1], "ask") == 0);
  platform::CloseOnSignals(&window);
  window.show();
  QTimer::singleShot(0, [] { Say("ready"); });
  const int rc = app.exec();
  Say("ended");
  return rc;
}
