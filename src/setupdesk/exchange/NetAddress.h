#pragma once
// The corrector's network address as the window shows it: the frame
// carries addresses 1..238 only (the others are the master's and the
// broadcast's), so any other value is refused where it is met, never
// replaced by the address used last.
#include <optional>
#include <string>

#include "setupdesk/exchange/Text3.h"

namespace setupdesk {

constexpr int kNetAddressMin = 1;
constexpr int kNetAddressMax = 238;

// The refusal, naming the field by its caption; the text refused follows.
constexpr Text3 kNetAddressRefused{" Network address must be 1..238, nothing sent to: ",
                                   " Сетевой адрес должен быть 1..238, ничего не отправлено по адресу: ",
                                   " Мережева адреса має бути 1..238, нічого не надіслано за адресою: "};

// The address a text holds, or nothing when it is no whole number of 1..238.
std::optional<int> NetAddressOf(const std::string& text);

}  // namespace setupdesk
