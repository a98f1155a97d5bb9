#pragma once
// The scheduler's main window: the task tree, the exchange log and a status
// line. While Start is down it looks for the first due element at once and
// then every 60 seconds and hands it to the modem task; the result handlers
// count attempts, reschedule the element and start the search again.
//
// The search timer runs only while Start is down and no exchange runs: the
// tree commands never touch it, and a result that comes after Stop leaves
// it off. Nothing here waits for an operator: the program's own errors and
// the libraries' boxes (through the unattended mark) go to the log and the
// memo.
//
// One copy per program folder: the log's exclusive lock tells that another
// copy runs on the same folder. Such a second copy says so (memo and
// stderr), asks the running copy to raise its window, and only shows the
// tree: Start stays up and disabled, and it never writes the tree file.
//
// Progress survives a crash: the tree file is saved after every result and
// after every change the operator confirms (a group or element added,
// edited or deleted); it is written only when something in it changed, and
// a save that fails is said in the log and the status line.
//
// The tree file is read as the ini functions read it, with their defaults.
// A value the file holds that is none (a count, a date) is said in the log,
// the first one in the status line too; a file whose groups or elements
// such a count hid is kept aside before its next write, and that is said
// there as well. Only a file they cannot read as a tree at all is kept
// aside under another name before the window starts with an empty tree, and
// that is said in the log, the status line and the empty tree view.
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QWidget>
#include <memory>
#include <string>

#include "platform/Timer.h"
#include "pollkeeper/CopyLock.h"

namespace platform {
class TIniFile;
class TMemIniFile;
}  // namespace platform

namespace pollkeeper {

class TF_ES;
class TF_GS;
class TF_NE;
class TF_NG;
class TVQ_Componentry;
class TVQ_Log;
class TVQ_Modem_Task;
class TVQ_Tree;

class TForm1 : public QWidget {
 public:
  explicit TForm1(QWidget* parent = nullptr);
  ~TForm1() override;

  void FormShow();
  // Saves the tree; an exchange that runs is broken off and hung up first
  // (the window closes when it has ended).
  void FormClose(QCloseEvent* event);
  void SBStartStopClick();
  void SBAbortClick();
  void Timer1Timer();
  void Button2Click();
  void Button5Click();
  void Button1Click();
  void N1Click();
  void N2Click();
  void N3Click();
  void TreeView1Click();
  void Panel4Click();
  void TaskGoodResult(std::uint8_t code);
  void TaskBadResult(std::uint8_t code);

  // Where the log and the tree file are (the program folder).
  std::string LogPath() const;
  std::string TreePath() const;
  // The folder's lock file (see TCopyLock).
  std::string CopyLockPath() const;
  // The log line of a message box shown while no one is at the screen.
  static std::string BoxLine(const std::string& caption, const std::string& text);
  // Another copy of the program runs on the same folder, or may (the
  // folder's lock file could not be taken): this one does not exchange and
  // does not save.
  bool OtherCopyRuns() const { return otherCopy_; }

  TCopyLock CopyLock;
  std::unique_ptr<TVQ_Modem_Task> ModemTask;
  std::unique_ptr<TVQ_Log> Log;
  std::unique_ptr<TVQ_Tree> Tree;
  QTreeWidgetItem* SelectedNode = nullptr;
  std::unique_ptr<platform::TIniFile> Settings;
  // Why RizAV.ini could not be read (0: it could, or there is none): the
  // window then neither polls nor saves.
  int SettingsReadError = 0;
  std::string PathBazaNet;
  std::string PathLib;
  TVQ_Componentry* CurrentElement = nullptr;

  QTreeWidget* TreeView1;
  QPushButton* SBStartStop;
  QPushButton* SBAbort;
  QPushButton* Button2;
  QPushButton* Button5;
  QPushButton* Button1;
  QWidget* Panel2;
  QLabel* LStatus;
  QWidget* Panel3;
  QPushButton* Panel4;
  QPlainTextEdit* Memo1;
  platform::TTimer Timer1{60000, false};
  QMenu* PopupMenu1;
  QAction* N1;
  QAction* N2;
  QAction* N3;

  std::unique_ptr<TF_NG> F_NG;
  std::unique_ptr<TF_NE> F_NE;
  std::unique_ptr<TF_ES> F_ES;
  std::unique_ptr<TF_GS> F_GS;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  // On while Start is down and no exchange runs; restarted so the next
  // search is a whole interval away.
  void RestartSearchTimer();
  // Saves the tree; a failed save, and a file kept aside before the save,
  // are said in the log and the status line.
  bool SaveTree();
  // The log and the status line.
  void Say(const std::string& text);
  // Why a new element of the group numbered groupNumber cannot be made from
  // that device file (an element of the tree already has its section), or
  // empty.
  std::string DeviceRefusal(int32_t groupNumber, const std::string& deviceIni) const;
  void OpenLogFile();
  void StandAside();
  // Takes the folder's lock, or stands aside saying why.
  void TakeFolder();
  // Reads the tree file once: creates a missing one, keeps aside one that
  // cannot be read as a tree and says so. The file the tree loads from, or
  // null when the tree must start empty.
  std::unique_ptr<platform::TMemIniFile> PrepareTreeFile(const std::string& path);
  static void LogUnattended(void* self, const char* caption, const char* text);

  bool shown_ = false;
  bool closing_ = false;
  // The commands that start, edit or save the tree, off.
  void ReadOnly();
  bool otherCopy_ = false;
  bool treeWritable_ = true;
  bool instanceRegistered_ = false;
  bool keptAsideSaid_ = false;
};

}  // namespace pollkeeper
