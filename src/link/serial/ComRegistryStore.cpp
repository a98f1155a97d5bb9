/*
 * Maps registry-style keys and values onto the sections and entries of an ini file. fileName_ is
 * the only state: each read or write opens its own TIniFile, so nothing read is kept here between
 * calls. The "hex:" prefix alone tells the two value types apart: WriteBinary puts it in front,
 * ReadBinary demands it and ReadString refuses it. Keys are matched against section names without
 * regard to case.
 */
#include "link/serial/ComRegistryStore.h"

#include <cctype>

#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "platform/TextUtil.h"

namespace {
constexpr const char* kHex = "hex:";

bool StartsNoCase(const std::string& s, const std::string& prefix) {
  return s.size() >= prefix.size() && platform::EqualNoCase(s.substr(0, prefix.size()), prefix);
}
}  // namespace

TComRegistryStore::TComRegistryStore()
    : fileName_(platform::JoinPath(platform::ProgramFolder(), kComRegistryFile)) {}

TComRegistryStore::TComRegistryStore(std::string fileName) : fileName_(std::move(fileName)) {}

bool TComRegistryStore::KeyExists(const std::string& key) const {
  platform::TIniFile ini(fileName_);
  // A key without a section of its own still exists when a section lies below it. The added "\"
  // keeps "A\BC" from passing as a sub-key of "A\B".
  for (const auto& s : ini.ReadSections())
    if (platform::EqualNoCase(s, key) || StartsNoCase(s, key + "\\")) return true;
  return false;
}

std::vector<std::string> TComRegistryStore::SubKeys(const std::string& key) const {
  platform::TIniFile ini(fileName_);
  std::vector<std::string> out;
  const std::string prefix = key + "\\";
  for (const auto& s : ini.ReadSections()) {
    if (!StartsNoCase(s, prefix)) continue;
    std::string rest = s.substr(prefix.size());
    // Cuts the path to its first part: for key "A", section "A\B\C" leaves "B\C" and then "B".
    // Without a further "\" find gives npos and the whole rest stays.
    rest = rest.substr(0, rest.find('\\'));
    if (rest.empty()) continue;
    bool seen = false;
    // "A\B" and "A\B\C" both yield "B"; the spelling met first is the one returned.
    for (const auto& o : out) seen = seen || platform::EqualNoCase(o, rest);
    if (!seen) out.push_back(rest);
  }
  return out;
}

std::optional<std::vector<uint8_t>> TComRegistryStore::ReadBinary(const std::string& key,
                                                                  const std::string& name) const {
  platform::TIniFile ini(fileName_);
  if (!ini.ValueExists(key, name)) return std::nullopt;
  std::string v = platform::Trim(ini.ReadString(key, name, ""));
  if (!StartsNoCase(v, kHex)) return std::nullopt;
  // 4 is the length of kHex and must change with it. A bare "hex:" gives an empty vector, which
  // differs from nullopt.
  v = v.substr(4);
  std::vector<uint8_t> bytes;
  for (size_t i = 0; i + 1 < v.size(); i += 2) {
    // Both characters are checked first because std::stoi would throw on a non-digit such as "zz"
    // and accept a sign as in "+1".
    if (!std::isxdigit(static_cast<unsigned char>(v[i])) ||
        !std::isxdigit(static_cast<unsigned char>(v[i + 1])))
      return std::nullopt;
    bytes.push_back(static_cast<uint8_t>(std::stoi(v.substr(i, 2), nullptr, 16)));
  }
  return bytes;
}

bool TComRegistryStore::WriteBinary(const std::string& key, const std::string& name,
                                    const std::vector<uint8_t>& data) {
  static const char* digits = "0123456789abcdef";
  std::string v = kHex;
  for (uint8_t b : data) {
    v.push_back(digits[b >> 4]);
    v.push_back(digits[b & 15]);
  }
  return platform::TIniFile(fileName_).WriteString(key, name, v);
}

std::optional<std::string> TComRegistryStore::ReadString(const std::string& key,
                                                         const std::string& name) const {
  platform::TIniFile ini(fileName_);
  if (!ini.ValueExists(key, name)) return std::nullopt;
  std::string v = ini.ReadString(key, name, "");
  if (StartsNoCase(v, kHex)) return std::nullopt;
  return v;
}

bool TComRegistryStore::WriteString(const std::string& key, const std::string& name,
                                    const std::string& value) {
  return platform::TIniFile(fileName_).WriteString(key, name, value);
}
