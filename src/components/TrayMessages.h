#pragma once
// Message numbers of the tray icon's message window.
#include <cstdint>

namespace tray {

constexpr uint32_t kCallbackMessage = 1124;  // the icon's mouse messages
constexpr uint32_t WM_QUERYENDSESSION = 0x0011;
constexpr uint32_t WM_ENDSESSION = 0x0016;
constexpr intptr_t WM_LBUTTONDOWN = 0x0201;
constexpr intptr_t WM_LBUTTONUP = 0x0202;
constexpr intptr_t WM_LBUTTONDBLCLK = 0x0203;
constexpr intptr_t WM_RBUTTONDOWN = 0x0204;
constexpr intptr_t WM_RBUTTONUP = 0x0205;
constexpr intptr_t WM_RBUTTONDBLCLK = 0x0206;

}  // namespace tray
