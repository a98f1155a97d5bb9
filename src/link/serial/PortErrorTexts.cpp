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

struct ErrorText {
  int error;
  Text3 text;
};

// EIO is what a port answers once its device is unplugged; ENXIO and
// ENODEV what opening it answers then.
constexpr ErrorText kErrors[] = {
    {EIO,
     {"input/output error: the device or its cable may be unplugged",
      "ошибка ввода-вывода: возможно, устройство или кабель отключены",
      "помилка введення-виведення: можливо, пристрій або кабель від'єднано"}},
    {ENXIO, {"the port is gone: its device is unplugged", "порт пропал: устройство отключено", "порт зник: пристрій від'єднано"}},
    {ENODEV, {"the port is gone: its device is unplugged", "порт пропал: устройство отключено", "порт зник: пристрій від'єднано"}},
    {EBUSY, {"the port is busy: another program holds it", "порт занят другой программой", "порт зайнятий іншою програмою"}},
    {EACCES, {"no permission to use the port", "нет прав на доступ к порту", "немає прав доступу до порту"}},
    {EPERM, {"no permission to use the port", "нет прав на доступ к порту", "немає прав доступу до порту"}},
    {ENOENT, {"there is no such port", "такого порта нет", "такого порту немає"}},
    // A file or device chosen that is no serial line.
    {ENOTTY, {"this is not a serial port", "это не последовательный порт", "це не послідовний порт"}},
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
  for (const ErrorText& e : kErrors)
    if (e.error == error) return InLanguage(e.text, language);
  // Any other in the words every failed file is said with.
  return platform::FileErrorReason(error, language);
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
  for (const ErrorText& e : kErrors) {
    const std::string system = std::string(" (") + std::strerror(e.error) + ")";
    if (out.size() >= system.size() && out.compare(out.size() - system.size(), system.size(), system) == 0) {
      out.replace(out.size() - system.size(), system.size(), " (" + PortErrorText(e.error, language) + ")");
      break;
    }
  }
  return out;
}

}  // namespace vqcomerr
