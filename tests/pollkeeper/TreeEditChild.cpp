// The scheduler's window run as a child process for the tests of what
// survives a kill: it adds a group and, into it, an element made from the
// device file given as its argument, through the window's own commands with
// the dialogs answered (OK): it says "group added" after the group, waits
// for a line on its standard input, says "element added" after the element
// and waits to be killed.
#include <QApplication>
#include <QTimer>
#include <QTreeWidget>
#include <cstdio>

#include "platform/MessageService.h"
#include "pollkeeper/TF_NE.h"
#include "pollkeeper/TF_NG.h"
#include "pollkeeper/TForm1.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 2) return 2;
  const QString device = QString::fromLocal8Bit(argv[1]);
  platform::SetUnattended(true);
  netdesk::TDeskDialog::SetModalHook([device](netdesk::TDeskDialog& d) {
    if (auto* ng = dynamic_cast<pollkeeper::TF_NG*>(&d)) {
      ng->Edit1->setText("Добавленная группа");
      ng->BitBtn1Click();
    } else if (auto* ne = dynamic_cast<pollkeeper::TF_NE*>(&d)) {
      ne->Edit1->setText("Добавленный элемент");
      ne->Edit2->setText(device);
      ne->BitBtn1Click();
    }
    return d.result();
  });
  pollkeeper::TForm1 form;
  form.show();
  QTimer::singleShot(0, [&form] {
    form.Button2Click();
    std::printf("group added\n");
    std::fflush(stdout);
    char line[16];
    if (!std::fgets(line, sizeof line, stdin)) return;
    form.TreeView1->setCurrentItem(form.TreeView1->topLevelItem(form.TreeView1->topLevelItemCount() - 1));
    form.Button5Click();
    std::printf("element added\n");
    std::fflush(stdout);
  });
  return app.exec();
}
