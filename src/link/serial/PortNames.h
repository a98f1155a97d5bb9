#pragma once
// Where a port name leads. A name with a "/" is a device path used as it
// stands (tests open pseudo-terminals that way). "COMn" is /dev/ttyS(n-1) and
// "LPTn" /dev/lp(n-1), unless the alias table names another path: the file
// ComPorts.ini next to the program, section [Aliases], e.g.
//   COM3=/dev/serial/by-id/usb-FTDI_..._A1-if00-port0
// Any other name is taken as a device under /dev.
//
// An alias table that exists and cannot be read (no permission, an I/O
// error, a folder of that name) leaves every name but a device path without
// a device: the path is empty, so no port opens in place of the one the
// table names. The program that reads the table says why (PortAliasReadError).
#include <string>

// The alias table's file name, next to the program.
inline constexpr const char* kPortAliasFile = "ComPorts.ini";
inline constexpr const char* kPortAliasSection = "Aliases";

std::string PortDevicePath(const std::string& name);
// The alias table's path next to the program.
std::string PortAliasPath();
// Why the alias table cannot be read (an errno, or platform::kNotPlainFile);
// 0 when it can or there is none.
int PortAliasReadError();
// What the operator is told while the alias table cannot be read, in
// `language` (0 English, 1 Russian, 2 Ukrainian): the file, why, and that
// the COM names lead nowhere meanwhile; empty while it can be read.
std::string PortAliasFaultText(int language);
