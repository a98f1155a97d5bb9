#pragma once
// A port name the desk offers ("COM5") that leads to a simulated
// instrument's pseudo-terminal: the entry [Aliases] COMn=<pty> in ComPorts.ini
// of a program folder. The entry is taken out again when the alias goes,
// unless something else has replaced it meanwhile. Aliases made at the same
// moment by several simulators all reach the file.
#include <string>

namespace sim {

class PortAlias {
 public:
  // Writes the entry; Ok() tells whether it reached the file.
  PortAlias(std::string folder, std::string name, std::string devicePath);
  ~PortAlias();
  PortAlias(const PortAlias&) = delete;
  PortAlias& operator=(const PortAlias&) = delete;

  bool Ok() const { return ok_; }
  std::string FilePath() const;

  // True for the names an alias may have: COM1..COM256.
  static bool ValidName(const std::string& name);

 private:
  std::string folder_;
  std::string name_;
  std::string devicePath_;
  bool ok_ = false;
};

}  // namespace sim
