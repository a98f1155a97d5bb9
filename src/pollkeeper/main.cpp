// pollkeeper: runs the desk's exchanges unattended from its task tree.
#include <QApplication>
#include <exception>

#include "platform/SignalClose.h"
#include "platform/MessageService.h"
#include "platform/QtTranslations.h"
#include "pollkeeper/TForm1.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("pollkeeper");
  // No one is at the screen: no box of the program or its libraries waits.
  platform::SetUnattended(true);
  // Its windows speak Russian only; Qt's own dialogs (the file dialog) too.
  platform::UseQtLanguage(1);
  try {
    pollkeeper::TForm1 form;
    platform::CloseOnSignals(&form);
    form.show();
    return app.exec();
  } catch (const std::exception& e) {
    platform::ReportException(e.what());
  }
  return 1;
}
