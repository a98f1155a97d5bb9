#include "link/serial/PortErrorTexts.h"

#include <cerrno>
#include <cstring>

#include "link/serial/VQComErr.h"
#include "platform/FileErrorReason.h"

namespace vqcomerr {

namespace {

// One reason in English, Russian and Ukrainian.
struct Text3 {
  const char* en;
  const char* ru;
  const char* ua;
};

// The driver's own messages for a failed send and read.
struct DriverText {
  const char* said;
  Text3 text;
};
const DriverText kDriverTexts[] = {
    {SSendError, {"Cannot write to the port.", "Не способен записать в порт.", "Не вдається записати в порт."}},
    {SReadError, {"Cannot read from the port.", "Не способен считать из порта.", "Не вдається прочитати з порту."}},
};

const char* InLanguage(const Text3& text, int language) {
  return language == 1 ? text.ru : language == 2 ? text.ua : text.en;
}

}  // namespace

std::string PortErrorText(int error, int language) {
  return platform::ErrorReason(error, language, platform::TErrorPlace::Port);
}

std::string PortReasonInLanguage(const std::string& reason, int language) {
  std::string out = reason;
  for (const DriverText& d : kDriverTexts) {
    const std::string said = d.said;
    if (out.compare(0, said.size(), said) == 0) {
      out.replace(0, said.size(), InLanguage(d.text, language));
      break;
    }
  }
  // The system's reason, as the driver wrote it: " (<its text>)" at the end.
  for (const int error : platform::ErrorsWithWords(platform::TErrorPlace::Port)) {
    const std::string system = std::string(" (") + std::strerror(error) + ")";
    if (out.size() >= system.size() && out.compare(out.size() - system.size(), system.size(), system) == 0) {
      out.replace(out.size() - system.size(), system.size(), " (" + PortErrorText(error, language) + ")");
      break;
    }
  }
  return out;
}

}  // namespace vqcomerr
