// Why a port failed, in the window's language: the system errors an
// operator meets at a serial port in each language, any other in the
// system's words, and the serial driver's reasons rewritten whole.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "link/serial/VQComErr.h"
#include "platform/FileErrorReason.h"
#include "link/serial/PortErrorTexts.h"

namespace {

using vqcomerr::PortErrorText;
using vqcomerr::PortReasonInLanguage;

TEST(PortErrorTexts, TheCommonErrorsAreSaidInEachLanguage) {
  struct Case {
    int error;
    const char* text[3];
  };
  const Case cases[] = {
      {ENXIO, {"the port is gone: its device is unplugged", "порт пропал: устройство отключено", "порт зник: пристрій від'єднано"}},
      {ENODEV, {"the port is gone: its device is unplugged", "порт пропал: устройство отключено", "порт зник: пристрій від'єднано"}},
      {EIO,
       {"input/output error: the device or its cable may be unplugged",
        "ошибка ввода-вывода: возможно, устройство или кабель отключены",
        "помилка введення-виведення: можливо, пристрій або кабель від'єднано"}},
      {EBUSY, {"the port is busy: another program holds it", "порт занят другой программой", "порт зайнятий іншою програмою"}},
      {EACCES, {"no permission to use the port", "нет прав на доступ к порту", "немає прав доступу до порту"}},
      {EPERM, {"no permission to use the port", "нет прав на доступ к порту", "немає прав доступу до порту"}},
      {ENOENT, {"there is no such port", "такого порта нет", "такого порту немає"}},
      {ENOTTY, {"this is not a serial port", "это не последовательный порт", "це не послідовний порт"}},
  };
  for (const Case& c : cases)
    for (int language = 0; language < 3; ++language)
      EXPECT_EQ(PortErrorText(c.error, language), c.text[language]) << std::strerror(c.error) << " in " << language;
  // A language the window does not know reads as English.
  EXPECT_EQ(PortErrorText(EBUSY, 7), "the port is busy: another program holds it");
  // Another error is said in the words a failed file is said with, never
  // in the C library's English.
  for (int language = 0; language < 3; ++language) {
    EXPECT_EQ(PortErrorText(EINVAL, language), platform::FileErrorReason(EINVAL, language));
    EXPECT_EQ(PortErrorText(ENAMETOOLONG, language), platform::FileErrorReason(ENAMETOOLONG, language));
  }
  EXPECT_EQ(PortErrorText(ENAMETOOLONG, 1), "слишком длинное имя");
}

// What the serial driver raises for a failed send or read.
std::string DriverReason(const char* message, int code, int error) {
  try {
    VQCommWin32Error(message, code, error);
  } catch (const EVQDeviceError& e) {
    return e.what();
  }
  return std::string();
}

TEST(PortErrorTexts, TheDriversReasonsAreRewrittenWhole) {
  struct Case {
    const char* message;
    int code;
    int error;
    const char* said[3];
  };
  const Case cases[] = {
      {vqcomerr::SSendError, vqcomerr::ecSend, EIO,
       {"Cannot write to the port. (input/output error: the device or its cable may be unplugged)",
        "Не способен записать в порт. (ошибка ввода-вывода: возможно, устройство или кабель отключены)",
        "Не вдається записати в порт. (помилка введення-виведення: можливо, пристрій або кабель від'єднано)"}},
      {vqcomerr::SReadError, vqcomerr::ecRead, ENXIO,
       {"Cannot read from the port. (the port is gone: its device is unplugged)",
        "Не способен считать из порта. (порт пропал: устройство отключено)",
        "Не вдається прочитати з порту. (порт зник: пристрій від'єднано)"}},
      {vqcomerr::SReadError, vqcomerr::ecRead, EBUSY,
       {"Cannot read from the port. (the port is busy: another program holds it)",
        "Не способен считать из порта. (порт занят другой программой)",
        "Не вдається прочитати з порту. (порт зайнятий іншою програмою)"}},
      // No system error: the driver's message alone.
      {vqcomerr::SSendError, vqcomerr::ecSend, 0,
       {"Cannot write to the port.", "Не способен записать в порт.", "Не вдається записати в порт."}},
  };
  for (const Case& c : cases)
    for (int language = 0; language < 3; ++language)
      EXPECT_EQ(PortReasonInLanguage(DriverReason(c.message, c.code, c.error), language), c.said[language])
          << c.message << " " << c.error << " in " << language;
  // An error without a text of its own keeps the system's; a reason the
  // driver did not make is kept as it is.
  const std::string invalid = DriverReason(vqcomerr::SSendError, vqcomerr::ecSend, EINVAL);
  EXPECT_EQ(PortReasonInLanguage(invalid, 0), std::string("Cannot write to the port. (") + std::strerror(EINVAL) + ")");
  EXPECT_EQ(PortReasonInLanguage("gateway closed (Input/output error) later", 1), "gateway closed (Input/output error) later");
}

}  // namespace
