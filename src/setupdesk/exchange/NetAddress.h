#pragma once
// The corrector's network address as the window shows it: the frame
// carries the addresses of TZerEdeQZ::kSlaveAddressMin..kSlaveAddressMax
// only, so any other value is refused where it is met (the address
// typed, the write of the corrector's own address), never replaced by the
// address used last.
#include <optional>
#include <string>

#include "link/protocol/ZerEdeQZ.h"
#include "setupdesk/exchange/Text3.h"

namespace setupdesk {

constexpr int kNetAddressMin = TZerEdeQZ::kSlaveAddressMin;
constexpr int kNetAddressMax = TZerEdeQZ::kSlaveAddressMax;
// The texts below name the range.
static_assert(kNetAddressMin == 1 && kNetAddressMax == 238, "the address texts name 1..238");

// The refusal, naming the field by its caption; the text refused follows.
constexpr Text3 kNetAddressRefused{" Network address must be 1..238, nothing sent to: ",
                                   " Сетевой адрес должен быть 1..238, ничего не отправлено по адресу: ",
                                   " Мережева адреса має бути 1..238, нічого не надіслано за адресою: "};

// The address a text holds, or nothing when it is no whole number of the range.
std::optional<int> NetAddressOf(const std::string& text);

}  // namespace setupdesk
