#pragma once
// TVQExistsDevName: the names of the devices that exist on this computer
// (serial ports and the like), and the routines of the COM-port number
// arbiter and of the maker's virtual COM driver (kept in TComRegistryStore;
// nothing in the suite calls them).
//
// The system's device list is what the serial devices are called here: each
// /sys/class/tty entry that has a device (ttySn as "COM<n+1>", others by their
// /dev path), the /dev/serial/by-id links by path, and the names of the port
// alias table (PortNames.h) whose device exists.
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "link/serial/ComRegistryStore.h"

// The class library's range error.
class ERangeError : public std::out_of_range {
 public:
  using std::out_of_range::out_of_range;
};

inline constexpr const char* kComArbiterKey =
    "SYSTEM\\CurrentControlSet\\Control\\COM Name Arbiter";
inline constexpr const char* kVirtualComKey = "SYSTEM\\ControlSet001\\Services\\vcVQvc\\Parameters";

// The system's device names, NUL-separated and ending with a double NUL.
std::string QuerySystemDeviceNames();

class TVQExistsDevName {
 public:
  TVQExistsDevName();
  ~TVQExistsDevName();
  TVQExistsDevName(const TVQExistsDevName&) = delete;
  TVQExistsDevName& operator=(const TVQExistsDevName&) = delete;

  // The device names that contain Kind (either case), upper-cased (device
  // paths as they are), in the system's order. The list stays owned by the
  // finder and is valid until the next search. A failing system query
  // raises and leaves the previous list.
  std::vector<std::string>* GetDevisesNames(const std::string& kind);

  static void GetNextSubstring(const std::string& s, int& pos, std::string& sub);
  static int PosEx(const std::string& sub, const std::string& s, int offset);

  // Arbiter map: Ports[8 * i + j] := bit j of byte i of ComDB.
  void GetStatusPort(bool* ports);
  // Clear / set the arbiter bit of COM1..COM256; both always return false.
  bool CheckIsAvailable(const std::string& name);
  bool CheckIsBusy(const std::string& name);
  // Renames a virtual COM port; false when the driver has no ports.
  bool ReName(const std::string& oldName, const std::string& newName);

  // The source of the device list (the system's by default).
  std::function<std::string()> DeviceSource = QuerySystemDeviceNames;
  TComRegistryStore* Registry() { return FRegistry.get(); }

 private:
  bool SetArbiterBit(const std::string& name, bool busy);

  std::vector<std::string> FDeviceList;
  std::unique_ptr<TComRegistryStore> FRegistry;
  std::vector<std::string> FKeyNames;
};
