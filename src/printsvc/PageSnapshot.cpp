#include "printsvc/PageSnapshot.h"

#include <QCoreApplication>
#include <QVariant>
#include <cstdint>
#include <sstream>

namespace printsvc {
namespace {

constexpr const char* kHookProp = "suite.pageSnapshotHook";
constexpr const char* kContextProp = "suite.pageSnapshotContext";

std::string Escape(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '\\') out += "\\\\";
    else if (c == '\t') out += "\\t";
    else if (c == '\n') out += "\\n";
    else if (c == '\r') out += "\\r";
    else out += c;
  }
  return out;
}

std::string Unescape(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 1 < s.size()) {
      char n = s[++i];
      out += n == 't' ? '\t' : n == 'n' ? '\n' : n == 'r' ? '\r' : n;
    } else {
      out += s[i];
    }
  }
  return out;
}

std::vector<std::string> SplitTabs(const std::string& line) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    size_t tab = line.find('\t', start);
    parts.push_back(Unescape(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start)));
    if (tab == std::string::npos) break;
    start = tab + 1;
  }
  return parts;
}

bool CurrentHook(TPageSnapshotHook* hook, void** context) {
  auto* app = QCoreApplication::instance();
  if (!app) return false;
  QVariant h = app->property(kHookProp);
  if (!h.isValid() || h.toULongLong() == 0) return false;
  *hook = reinterpret_cast<TPageSnapshotHook>(static_cast<uintptr_t>(h.toULongLong()));
  *context = reinterpret_cast<void*>(static_cast<uintptr_t>(app->property(kContextProp).toULongLong()));
  return true;
}

}  // namespace

const std::vector<std::string>& TPageSnapshot::Section(const std::string& name) const {
  static const std::vector<std::string> kNone;
  for (const auto& [n, lines] : Sections)
    if (n == name) return lines;
  return kNone;
}

std::string TPageSnapshot::ToText() const {
  std::ostringstream o;
  o << "page\t" << Page << "\n";
  o << "detail\t" << DetailBegin << "\t" << DetailEnd << "\n";
  o << "columns\t" << ColCount << "\n";
  for (const auto& [name, lines] : Sections)
    for (const auto& line : lines) o << "section\t" << name << "\t" << Escape(line) << "\n";
  for (size_t r = 0; r < DetailRows.size(); ++r) {
    o << "row\t" << DetailBegin + static_cast<int>(r);
    for (const auto& cell : DetailRows[r]) o << "\t" << Escape(cell);
    o << "\n";
  }
  return o.str();
}

TPageSnapshot TPageSnapshot::FromText(const std::string& text) {
  TPageSnapshot s;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    auto parts = SplitTabs(line);
    if (parts.empty()) continue;
    const std::string& key = parts[0];
    if (key == "page" && parts.size() > 1) s.Page = std::atoi(parts[1].c_str());
    else if (key == "detail" && parts.size() > 2) {
      s.DetailBegin = std::atoi(parts[1].c_str());
      s.DetailEnd = std::atoi(parts[2].c_str());
    } else if (key == "columns" && parts.size() > 1) s.ColCount = std::atoi(parts[1].c_str());
    else if (key == "section" && parts.size() > 2) {
      if (s.Sections.empty() || s.Sections.back().first != parts[1]) s.Sections.push_back({parts[1], {}});
      s.Sections.back().second.push_back(parts[2]);
    } else if (key == "row" && parts.size() > 1) {
      s.DetailRows.emplace_back(parts.begin() + 2, parts.end());
    }
  }
  return s;
}

void InstallPageSnapshotHook(TPageSnapshotHook hook, void* context) {
  auto* app = QCoreApplication::instance();
  if (!app) return;
  app->setProperty(kHookProp, QVariant::fromValue<qulonglong>(reinterpret_cast<uintptr_t>(hook)));
  app->setProperty(kContextProp, QVariant::fromValue<qulonglong>(reinterpret_cast<uintptr_t>(context)));
}

void RemovePageSnapshotHook() { InstallPageSnapshotHook(nullptr, nullptr); }

bool PageSnapshotWanted() {
  TPageSnapshotHook hook = nullptr;
  void* context = nullptr;
  return CurrentHook(&hook, &context);
}

void NotifyPageSnapshot(const TPageSnapshot& snapshot) {
  TPageSnapshotHook hook = nullptr;
  void* context = nullptr;
  if (!CurrentHook(&hook, &context)) return;
  std::string text = snapshot.ToText();
  hook(context, text.c_str(), snapshot.Records.data(), snapshot.Records.size());
}

TPageSnapshotRecorder::TPageSnapshotRecorder() { InstallPageSnapshotHook(&Receive, this); }
TPageSnapshotRecorder::~TPageSnapshotRecorder() { RemovePageSnapshotHook(); }

void TPageSnapshotRecorder::Receive(void* context, const char* text, const char* records, size_t size) {
  auto* self = static_cast<TPageSnapshotRecorder*>(context);
  TPageSnapshot s = TPageSnapshot::FromText(text ? text : "");
  s.Records.assign(records ? records : "", records ? size : 0);
  self->pages_.push_back(std::move(s));
}

}  // namespace printsvc
