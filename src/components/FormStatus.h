#pragma once
// Remembers the position and size of the program's forms, and optionally the
// values of chosen kinds of input controls, in "<program>_SP.ini" next to the
// program, and puts them back on the next start. One call covers every form
// of the program (the application's top-level windows).
#include <QObject>
#include <optional>
#include <string>
#include <vector>

#include "platform/IniFile.h"

namespace platform {
class TIniText;
}

class QWidget;

class TFormStatus : public QObject {
  Q_OBJECT

 public:
  explicit TFormStatus(QObject* owner = nullptr);

  bool SP_Left = false;
  bool SP_Top = false;
  bool SP_Width = false;
  bool SP_Height = false;
  bool Value_CSpinEdit = false;
  bool Text_EditDigital = false;
  bool Text_ComboBox = false;
  bool Text_Edit = false;
  bool Text_LabeledEdit = false;

  // Switching the item index on switches the combo box text off; switching
  // it off leaves the text flag as it is.
  void SetIndex_ComboBox(bool value);
  bool GetIndex_ComboBox() const { return index_ComboBox_; }

  // Puts every form back where the file says, kept on the screen it opens
  // on at a size that screen can show; without a stored place a form is
  // centred. Values that are not usable numbers are left out and listed in
  // UnusableKeys ("[section] key=value"), for the program to name once: the
  // next save writes the window's real values over them.
  void SetSizePosition();
  std::vector<std::string> UnusableKeys;
  // Why the file could not be read by the last SetSizePosition (an errno,
  // or platform::kNotPlainFile; 0: it could, or there is none): the forms
  // then keep their own places, and the program says so once.
  int ReadError = 0;
  // Writes the file once (aside, then renamed over the old one); 0 when it
  // was written or nothing changed, else why (an errno), the earlier file
  // kept as it was.
  int SaveSizePosition();

  const std::string& FileName() const { return ini_.FileName(); }

  // The program's forms in a stable order: named top-level windows (menus,
  // tool tips and popups are not forms).
  static QList<QWidget*> Forms();

 private:
  void RestoreForm(QWidget* form);
  std::optional<long long> ReadNumber(const std::string& section, const std::string& key, long long least,
                                      long long most);
  void SaveForm(QWidget* form, platform::TIniText& text) const;

  bool index_ComboBox_ = false;
  platform::TIniFile ini_;
};
