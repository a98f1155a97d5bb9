#pragma once
// The zip window: proposes the data folder, the zip folder and the archive
// name from the settings it is handed, lets the operator change them (after
// ticking "Change path"), and on OK writes the archive of the data folder.
// One window per process, made at the first call and kept.
#include <QWidget>
#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "registry/LibraryContracts.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QFrame;

namespace forms {

struct TZipNote;

class TF_packer : public QWidget {
 public:
  explicit TF_packer(QWidget* parent = nullptr);

  // Copies the record, applies it and shows the window in front.
  void ShowWith(int language, const TZipSettings& settings);

  void ApplySettings();
  void FormShow();      // fit and centre on the screen, then the captions
  void SetCaptions();
  void CheckBox1Click();
  void Button3Click();  // browse for the data folder
  void Button1Click();  // browse for the zip folder
  void BitBtn1Click();  // write the archive
  void BitBtn2Click();  // hide
  void ZipFileProgress(const std::string& name);
  // One line of the notes box.
  static std::string NoteLine(const TZipNote& note);

  // True once a stop was asked for during the last zip (the window's close
  // or Cancel, a stop signal).
  bool StopRequested() const { return stop_.load(); }
  // Called on the zip's own thread with each file as it is added (tests).
  std::function<void(const std::string&)> OnWorkerFile;

  // The window's copy of the last record, and the archive settings the
  // records apply to.
  TZipSettings ZipSettings;
  std::string ArchiveFileName;
  std::string BaseFolder;
  // The caller's masks of the last call. They replace the earlier ones (a
  // list that grew at every call archived the files again and again); the
  // archive itself takes every file of the base folder.
  std::vector<std::string> FileMasks;

  QGroupBox* GroupBox2;
  QLabel* Label1;
  QLineEdit* Edit2;
  QPushButton* Button3;
  QLabel* Label2;
  QLineEdit* Edit4;
  QPushButton* Button1;
  QCheckBox* CheckBox1;
  QLabel* Label3;
  QLineEdit* Edit1;
  QPushButton* BitBtn1;
  QPushButton* BitBtn2;
  QFrame* Panel1;
  QLabel* LStatus;

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  std::atomic<bool> stop_{false};
  bool zipping_ = false;
};

}  // namespace forms
