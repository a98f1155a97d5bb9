#pragma once
// The window's parameter pages as the write steps read and mark them: the
// controls by name, the AGA8-92DC block, the module upload's timer and folder.
#include "setupdesk/sequencer/WriteStepHost.h"

class QObject;

namespace setupdesk {

class TUserForm;

class TFormWriteControls : public WriteControls {
 public:
  explicit TFormWriteControls(TUserForm& form) : form_(form) {}

  std::string Text(std::string_view name) const override;
  void SetText(std::string_view name, const std::string& text) override;
  int ItemIndex(std::string_view name) const override;
  void SetItemIndex(std::string_view name, int index) override;
  bool Checked(std::string_view name) const override;
  void SetChecked(std::string_view name, bool checked) override;
  void SetEnabled(std::string_view name, bool enabled) override;
  void MarkWritten(std::string_view name) override;
  bool Untouched(std::string_view name) const override;
  void SetPosition(std::string_view name, int position) override;
  void Date(std::string_view name, int& year, int& month, int& day) const override;
  const SAGA8Block_K47& Aga8Block() const override;
  void RunUploadTimer(bool run) override;
  uint32_t UploadSeconds() const override;
  std::string ModuleFolder() const override;

 private:
  QObject* Named(std::string_view name) const;
  TUserForm& form_;
};

}  // namespace setupdesk
