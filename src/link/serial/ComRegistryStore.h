#pragma once
// A small stand-in for the machine registry that the COM-port number arbiter
// and the virtual COM driver keep their data in: one ini file next to the
// program (ComRegistry.ini), a section per key path (sub-keys are sections
// whose name continues the parent's with "\"), binary values written as
// "hex:" and two hexadecimal digits per byte, string values as they are.
// Nothing in the suite depends on it; it lets the arbiter and renaming
// routines keep their logic where there is no registry.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

inline constexpr const char* kComRegistryFile = "ComRegistry.ini";

class TComRegistryStore {
 public:
  // The store in the program's folder, or the given file.
  TComRegistryStore();
  explicit TComRegistryStore(std::string fileName);

  const std::string& FileName() const { return fileName_; }
  bool KeyExists(const std::string& key) const;
  // Names (not paths) of the direct sub-keys of key.
  std::vector<std::string> SubKeys(const std::string& key) const;
  // The binary value, or nothing when it is absent or of another type.
  std::optional<std::vector<uint8_t>> ReadBinary(const std::string& key,
                                                 const std::string& name) const;
  bool WriteBinary(const std::string& key, const std::string& name,
                   const std::vector<uint8_t>& data);
  std::optional<std::string> ReadString(const std::string& key, const std::string& name) const;
  bool WriteString(const std::string& key, const std::string& name, const std::string& value);

 private:
  std::string fileName_;
};
