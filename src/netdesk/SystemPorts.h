#pragma once
// The serial ports the system knows, as the desk asks for them: the names
// offered in the settings dialog, and whether a slot's port can be opened.
// Tests replace both answers (pseudo-terminals are named by their paths).
#include <functional>
#include <string>
#include <vector>

namespace netdesk {

std::vector<std::string> SystemPortNames();
// True when the system has a default configuration for the named port.
bool PortKnown(const std::string& name);
// True when the path opens as a terminal (a serial port or a pseudo-terminal).
bool IsTerminal(const std::string& path);

struct TSystemPortsSeam {
  std::function<std::vector<std::string>()> Names;
  std::function<bool(const std::string&)> Known;
};
// Replaces the system's answers; empty members restore them.
void SetSystemPortsSeam(TSystemPortsSeam seam);

}  // namespace netdesk
