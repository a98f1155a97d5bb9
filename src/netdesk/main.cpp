// The network desk: creates the main window and its dialogs once, then runs
// the event loop. An exception that reaches here is shown and ends the run.
#include <QApplication>
#include <exception>

#include "netdesk/DeskForms.h"
#include "netdesk/TFR80K47MMain.h"
#include "platform/SignalClose.h"
#include "platform/MessageService.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  try {
    netdesk::TFR80K47MMain window;
    netdesk::TDeskForms forms(window);
    platform::CloseOnSignals(&window);
    window.show();
    return app.exec();
  } catch (const std::exception& e) {
    platform::ReportException(e.what());
  } catch (...) {
    platform::ReportException("");
  }
  return 0;
}
