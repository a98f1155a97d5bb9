// setupdesk: the configurator of one K47 gas volume corrector.
#include <QApplication>

#include "platform/SignalClose.h"
#include "platform/SafeCall.h"
#include "setupdesk/forms/UserForm.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("setupdesk");
  setupdesk::TUserForm UserForm;
  platform::CloseOnSignals(&UserForm);
  UserForm.show();
  app.exec();
  return 0;
}
