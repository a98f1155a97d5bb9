#pragma once
// Where a port name leads. A name with a "/" is a device path used as it
// stands (tests open pseudo-terminals that way). "COMn" is /dev/ttyS(n-1) and
// "LPTn" /dev/lp(n-1), unless the alias table names another path: the file
// ComPorts.ini next to the program, section [Aliases], e.g.
//   COM3=/dev/serial/by-id/usb-FTDI_..._A1-if00-port0
// Any other name is taken as a device under /dev.
#include <string>

// The alias table's file name, next to the program.
inline constexpr const char* kPortAliasFile = "ComPorts.ini";
inline constexpr const char* kPortAliasSection = "Aliases";

std::string PortDevicePath(const std::string& name);
