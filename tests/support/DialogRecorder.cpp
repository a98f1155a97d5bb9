/*
 * Stands in for the user at dialogs: the installed handler records each request, then answers it
 * from one of two queues. Path-like and chooser dialogs take texts, all others take modal results,
 * and neither kind uses up the other's answers. An empty queue gives a declining or plain default
 * answer, so no dialog waits for input.
 */
#include "support/DialogRecorder.h"

#include <cstring>

#include "platform/MessageService.h"
#include "platform/TestSeams.h"

namespace testsupport {

DialogRecorder& DialogRecorder::Instance() {
  static DialogRecorder r;
  return r;
}

void DialogRecorder::Install() {
  platform::InstallDialogHandler(
      [](void* ctx, const platform::TDialogRequest* req, char* answer, size_t size) {
        // The captureless lambda serves as a plain callback; the recorder itself travels as ctx,
        // which Handle casts back.
        return Handle(ctx, req, answer, size);
      },
      this);
}

void DialogRecorder::Clear() {
  requests_.clear();
  answers_.clear();
  texts_.clear();
  // A file chosen in an earlier test must not move where the next one's
  // dialogs open.
  platform::SetFileDialogFolder(std::string());
}

void DialogRecorder::Answer(int modalResult) { answers_.push_back(modalResult); }
void DialogRecorder::AnswerText(const std::string& path) { texts_.push_back(path); }

std::vector<std::string> DialogRecorder::Texts() const {
  std::vector<std::string> out;
  for (const auto& r : requests_) out.push_back(r.text);
  return out;
}

int DialogRecorder::Handle(void* ctx, const void* request, char* answer, size_t size) {
  auto* self = static_cast<DialogRecorder*>(ctx);
  const auto* req = static_cast<const platform::TDialogRequest*>(request);
  // Null texts are stored as empty strings, since a std::string cannot be built from a null
  // pointer.
  self->requests_.push_back({req->kind, req->text ? req->text : "", req->caption ? req->caption : "",
                             req->buttons, req->icon, req->extra ? req->extra : ""});
  if (req->kind == platform::dkSelectDirectory || req->kind == platform::dkOpenFile ||
      req->kind == platform::dkSaveFile || req->kind == platform::dkPrint ||
      req->kind == platform::dkPrinterSetup || req->kind == platform::dkFont ||
      req->kind == platform::dkColor || req->kind == platform::dkPrintPreview) {
    std::string t;
    if (!self->texts_.empty()) {
      t = self->texts_.front();
      self->texts_.pop_front();
    }
    // strncpy writes no terminator when the text fills the space, so the last byte is set by hand:
    // with size 4, "abcdef" becomes "abc". With size 0 the buffer is left alone.
    if (size) {
      std::strncpy(answer, t.c_str(), size - 1);
      answer[size - 1] = 0;
    }
    // A scripted empty text is taken from the queue and cancels, just as an empty queue does.
    return t.empty() ? platform::mrCancel : platform::mrOk;
  }
  if (!self->answers_.empty()) {
    int a = self->answers_.front();
    self->answers_.pop_front();
    return a;
  }
  switch (req->buttons) {
    case platform::mbYesNo: return platform::mrNo;
    case platform::mbOK: return platform::mrOk;
    default: return platform::mrCancel;
  }
}

}  // namespace testsupport
