// The zip window in a program of its own, told to stop by a signal while it
// writes an archive: it prints "zipping" at the second file and holds the
// zip there until the stop is seen, then prints the window's status line.
//
//   packer_stop_child BASE ZIP
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QTimer>
#include <cstdio>
#include <thread>

#include "forms/zip/TF_packer.h"
#include "platform/TestSeams.h"
#include "platform/MessageService.h"
#include "platform/SignalClose.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc != 3) return 2;
  platform::InstallDialogHandler(
      [](void*, const platform::TDialogRequest* r, char*, size_t) {
        std::printf("box: %s\n", r->text ? r->text : "");
        return int(platform::mrOk);
      },
      nullptr);
  QMainWindow main;
  main.setObjectName("main");
  main.show();
  platform::CloseOnSignals(&main);
  forms::TF_packer packer;
  TZipSettings settings;
  std::vector<std::string> masks{"*.*"};
  settings.ZipFileName = argv[2];
  settings.BaseFolder = argv[1];
  settings.FileMasks = &masks;
  packer.ShowWith(0, settings);
  int files = 0;
  packer.OnWorkerFile = [&](const std::string&) {
    if (++files != 2) return;
    std::printf("zipping\n");
    std::fflush(stdout);
    while (!packer.StopRequested()) std::this_thread::yield();
  };
  QTimer::singleShot(0, &packer, [&] {
    packer.BitBtn1->click();
    std::printf("%s\n", packer.LStatus->text().toStdString().c_str());
    std::fflush(stdout);
    QCoreApplication::quit();
  });
  app.exec();
  return 0;
}
