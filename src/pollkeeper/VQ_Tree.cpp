/*
 * Keeps groups and their elements in memory, shows them in a Qt tree widget and stores them in an
 * ini file. Load fills the groups through AddGroup and each element's own loader; SaveToFile
 * writes them back by position, so the stored indexes have to match the places in the vectors, and
 * both delete methods renumber what follows. View items carry only an object's address, which
 * GroupOf and ElementOf look up among the live objects before handing it out. Each write goes
 * through WriteFile, which first sets aside a copy of a file whose counts could not be read.
 */
#include "pollkeeper/VQ_Tree.h"

#include <QApplication>
#include <QStyle>
#include <QTreeWidget>
#include <algorithm>
#include <cerrno>
#include <unordered_map>

#include "platform/LazyStandardIcon.h"
#include "platform/MemIniFile.h"
#include "platform/Paths.h"
#include "platform/TextUtil.h"
#include "platform/WallClock.h"
#include "pollkeeper/PollTexts.h"
#include "pollkeeper/TreeDates.h"
#include "pollkeeper/TreeFileCheck.h"
#include "pollkeeper/TreeText.h"

namespace pollkeeper {

namespace {
constexpr int kKindRole = Qt::UserRole;
constexpr int kObjectRole = Qt::UserRole + 1;
// The kinds start at 1 because an item with no kind stored reads as 0, so the note lines of an
// empty tree match neither.
enum NodeKind { kGroupNode = 1, kElementNode = 2 };

std::string GroupSection(int i) { return "group" + std::to_string(i); }

// Stores the address as an integer; the item does not own the object and may outlive it until the
// next RefreshView.
void Mark(QTreeWidgetItem* item, NodeKind kind, const void* object) {
  item->setData(0, kKindRole, static_cast<int>(kind));
  item->setData(0, kObjectRole, QVariant::fromValue<qulonglong>(reinterpret_cast<quintptr>(object)));
}

// The result may point at an object already deleted, so callers compare it with live addresses and
// must not dereference it.
const void* ObjectOf(const QTreeWidgetItem* node, NodeKind kind) {
  if (!node || node->data(0, kKindRole).toInt() != kind) return nullptr;
  return reinterpret_cast<const void*>(static_cast<quintptr>(node->data(0, kObjectRole).toULongLong()));
}
}  // namespace

TVQ_Tree::TVQ_Tree()
    : groupIcon_(platform::LazyStandardIcon(QStyle::SP_DirIcon)),
      elementIcon_(platform::LazyStandardIcon(QStyle::SP_DriveHDIcon)),
      noteIcon_(platform::LazyStandardIcon(QStyle::SP_MessageBoxWarning)) {}
TVQ_Tree::~TVQ_Tree() = default;

// Gives the number to follow the stored counter `max`. The highest starts at 0, so negative group
// numbers cannot pull the result below 1.
int32_t TVQ_Tree::NextGroupNumber(int32_t max) const {
  int32_t highest = 0;
  for (const auto& g : Groups) highest = std::max(highest, g->Number);
  // Summed wide: an edited file may hold any 32-bit value here. A value out
  // of range, or one a group of the tree already passed, gives the number
  // after the highest in use, so no two groups share the first part of
  // their elements' section names.
  int64_t next = int64_t{max} + 1;
  // With a counter of 5 and a highest number of 3 the result is 6; with a counter of 2 and a
  // highest of 7, 3 is already passed and the result is 8.
  if (next < 1 || next > kMaxGroupNumber || next <= highest) next = int64_t{highest} + 1;
  if (next <= kMaxGroupNumber) return static_cast<int32_t>(next);
  // Reached when the highest number leaves no room above it: the smallest unused number is taken.
  // The search ends by Count() + 1 at the latest, since that many candidates cannot all be in use.
  for (int32_t n = 1;; ++n)
    if (std::none_of(Groups.begin(), Groups.end(), [n](const auto& g) { return g->Number == n; })) return n;
}

// A number above kMaxGroupNumber asks for a fresh one; any other is taken as given, 0 included.
// True means the group is in the tree; a failed write shows in WriteError.
bool TVQ_Tree::AddGroup(const std::string& name, int32_t number) {
  if (Count() >= kMaxGroups) return false;
  // Worked out before the group is appended, so that its own number does not count towards the
  // highest.
  const int32_t next = NextGroupNumber(TreeFile ? TreeFile->ReadInteger("main", "MaxGroupNomber", 0) : 0);
  auto g = std::make_unique<TVQ_Group>();
  g->Name = name;
  g->Index = Count();
  g->Number = number > kMaxGroupNumber ? next : number;
  Groups.push_back(std::move(g));
  if (TreeFile) {
    TreeFile->WriteInteger("main", "MaxGroupNomber", next);
    if (!loading_) WriteFile(*TreeFile);
  }
  return true;
}

// Works only on a group's node. Unlike AddGroup it neither writes the file nor rebuilds the view,
// so the caller does both.
bool TVQ_Tree::AddElement(QTreeWidgetItem* node, const std::string& name, const std::string& configFile) {
  TVQ_Group* g = GroupOf(node);
  if (!g || g->Count() >= kMaxElements) return false;
  g->AddElementByName(name);
  TVQ_Componentry& e = *g->Elements.back();
  e.SetGroupNumber(g->Number);
  e.GroupIndex = g->Index;
  e.ElementIndex = g->Count() - 1;
  e.LoadFromDevice(configFile);
  return true;
}

void TVQ_Tree::RefreshView() {
  if (!View) return;
  View->setUpdatesEnabled(false);
  // Deletes the old items, so each element's Node dangles until the loop below sets it again.
  View->clear();
  QList<QTreeWidgetItem*> roots;
  for (const auto& g : Groups) {
    auto* root = new QTreeWidgetItem(QStringList{QString::fromStdString(g->Name)});
    root->setIcon(0, groupIcon_);
    Mark(root, kGroupNode, g.get());
    for (const auto& e : g->Elements) {
      auto* child = new QTreeWidgetItem(root, QStringList{QString::fromStdString(e->Name)});
      child->setIcon(0, elementIcon_);
      Mark(child, kElementNode, e.get());
      e->Node = child;
    }
    roots.append(root);
  }
  // An empty tree says why it is empty when its file was kept aside: lines
  // without an object, which no tree command acts on.
  if (Groups.empty()) {
    for (const std::string& line : EmptyNote) {
      auto* note = new QTreeWidgetItem(QStringList{QString::fromStdString(line)});
      note->setFlags(Qt::ItemIsEnabled);
      if (roots.empty()) note->setIcon(0, noteIcon_);
      note->setToolTip(0, note->text(0));
      roots.append(note);
    }
  }
  // The items are built outside the widget and handed over in one call; from here the view owns
  // them.
  View->addTopLevelItems(roots);
  View->setUpdatesEnabled(true);
}

// Returns the first due element in tree order, not the one due longest. An Auto element whose
// moment cannot be worked out is reported through badTime and passed over.
TVQ_Componentry* TVQ_Tree::FindDue(const QDateTime& now, const std::function<void(TVQ_Componentry&)>& badTime,
                                   const std::function<bool(const TVQ_Componentry&)>& waits) const {
  // Whole moments, to the millisecond: due at 15:00 is due at 15:00:00.5.
  const qint64 at = now.toMSecsSinceEpoch();
  for (const auto& g : Groups) {
    for (const auto& e : g->Elements) {
      if (e->Failed) continue;
      QDateTime due;
      if (!e->DueMoment(&due)) {
        if (e->Auto && badTime) badTime(*e);
        continue;
      }
      // The comparison is strict: an element due at exactly `now` is left for a later call.
      // `waits` is asked last, so only about elements that are otherwise due, and one that waits
      // lets a later one go first.
      if (e->Auto && due.isValid() && due.toMSecsSinceEpoch() < at && !(waits && waits(*e))) return e.get();
    }
  }
  return nullptr;
}

bool TVQ_Tree::SaveToFile(const std::string& path) {
  std::unique_ptr<platform::TMemIniFile> other;
  platform::TMemIniFile* f = TreeFile.get();
  // Another path gets a temporary ini object, so TreeFile and its modified mark stay as they are.
  if (!f || f->FileName() != path) {
    other = std::make_unique<platform::TMemIniFile>(path);
    f = other.get();
  }
  const std::string now = TreeDateTimeText(platform::Now());
  if (!f->SectionExists("Global")) f->WriteString("Global", "DataSave", now);  // first, as the file has it
  // Each section through one writer, which finds the keys of an unchanged
  // tree where the previous save left them; an element writes only what
  // changed since its last save.
  {
    platform::TMemIniFile::TSectionWriter groups(*f, "groups");
    groups.WriteInteger("Count", Count());
    for (int i = 0; i < Count(); ++i) groups.WriteString(GroupSection(i), Groups[i]->Name);
  }
  for (int i = 0; i < Count(); ++i) {
    TVQ_Group& g = *Groups[i];
    platform::TMemIniFile::TSectionWriter group(*f, GroupSection(i));
    group.WriteInteger("Count", g.Count());
    // Number is the position, which changes when an earlier group is deleted; GroupNumber stays
    // with the group.
    group.WriteInteger("Number", i);
    group.WriteInteger("GroupNumber", g.Number);
    for (int j = 0; j < g.Count(); ++j) g.Elements[j]->SaveToTree(*f, group, i, j, PathBazaNet, PathLib);
  }
  // The file already holds this tree: it is not written again.
  if (!f->Modified() && platform::FileExists(path)) return true;
  // The time is set only after the check above; set earlier, it would make every save look like a
  // change.
  f->WriteString("Global", "DataSave", now);
  return WriteFile(*f);
}

bool TVQ_Tree::WriteFile(platform::TMemIniFile& f) {
  // Only the loaded file is copied, and once per load. If the copy fails, nothing is written and
  // the mark stays set, so the next write tries again.
  if (keepBeforeWrite_ && &f == TreeFile.get() && platform::FileExists(f.FileName())) {
    const std::string aside = KeepTreeCopy(f.FileName());
    if (aside.empty()) {
      WriteError = errno;
      KeepFailed = true;
      return false;
    }
    KeptAside = aside;
    KeepFailed = false;
    keepBeforeWrite_ = false;
  }
  WriteError = 0;
  return f.UpdateFile(&WriteError);
}

// Returns the Count of a section, or 0 when it is missing or negative. The result is not cut to
// `limit`, which only bounds the search for entries; the callers stop when adding fails.
int TVQ_Tree::ReadCount(const std::string& section, int limit, const std::function<bool(int)>& entryAt) {
  const platform::TMemIniFile& f = *TreeFile;
  const int count = f.ReadInteger(section, "Count", -1);
  if (count >= 0) return count;
  if (!f.ValueExists(section, "Count")) return 0;  // a missing count: the default, unsaid
  Unread.push_back(texts::kValueUnread + ("[" + section + "] Count=" + f.ReadString(section, "Count", "")));
  // A Count of -3 beside existing entries means a save would drop them from the lists, so the
  // first entry found marks the file for keeping.
  for (int k = 0; k < limit && !keepBeforeWrite_; ++k) keepBeforeWrite_ = entryAt(k);
  return 0;
}

void TVQ_Tree::LoadFromFile(const std::string& path) { Load(std::make_unique<platform::TMemIniFile>(path)); }

// Groups are not cleared here, so the tree has to be empty before the call. The view is not
// rebuilt either.
void TVQ_Tree::Load(std::unique_ptr<platform::TMemIniFile> file) {
  TreeFile = std::move(file);
  const platform::TMemIniFile& f = *TreeFile;
  // Keeps AddGroup from writing the half-read tree to disk.
  loading_ = true;
  Unread.clear();
  KeptAside.clear();
  KeepFailed = false;
  keepBeforeWrite_ = false;
  // The element that has each section read so far (names upper-cased).
  std::unordered_map<std::string, const TVQ_Componentry*> sections;
  const int groups = ReadCount("groups", kMaxGroups, [&f](int k) {
    return f.ValueExists("groups", GroupSection(k)) || f.SectionExists(GroupSection(k));
  });
  for (int i = 0; i < groups; ++i) {
    // Names written into the file by hand are taken as typed ones are.
    const std::string name = TreeText(f.ReadString("groups", GroupSection(i), ""));
    const int number = f.ReadInteger(GroupSection(i), "GroupNumber", 0);
    // A GroupNumber out of range becomes 0, because passing it on above the limit would make
    // AddGroup assign a new one.
    if (!AddGroup(name, number > kMaxGroupNumber || number < 0 ? 0 : number)) break;
    TVQ_Group& g = *Groups.back();
    const int count = ReadCount(GroupSection(i), kMaxElements,
                                [&f, i](int j) { return f.ValueExists(GroupSection(i), TreeElementKey(i, j)); });
    for (int j = 0; j < count; ++j) {
      if (!g.AddElementByName(TreeText(f.ReadString(GroupSection(i), TreeElementKey(i, j), "")))) break;
      TVQ_Componentry& e = *g.Elements.back();
      e.Section = f.ReadString(TreeElementKey(i, j), "Section", "");
      e.SetGroupNumber(g.Number);
      e.GroupIndex = g.Index;
      e.ElementIndex = j;
      e.LoadFromTree(f, &Unread);
      if (e.Section.empty()) continue;
      // emplace keeps the first holder, so a third element with the same section is again reported
      // against the first.
      const auto [at, first] = sections.emplace(platform::UpperCase(e.Section), &e);
      if (!first)
        Unread.push_back(texts::kSharedSection + ("«" + at->second->Name + "», «" + e.Name + "» [" + e.Section + "]"));
    }
  }
  loading_ = false;
  // Loading changes nothing on disk: what it raised (MaxGroupNomber) is
  // written with the next change of the tree.
  TreeFile->ClearModified();
}

void TVQ_Tree::DeleteElement(TVQ_Componentry* element) {
  if (!element || element->GroupIndex < 0 || element->GroupIndex >= Count()) return;
  TVQ_Group& g = *Groups[element->GroupIndex];
  const int at = element->ElementIndex;
  // The indexes must lead back to this very object, otherwise nothing is deleted.
  if (at < 0 || at >= g.Count() || g.Elements[at].get() != element) return;
  g.Elements.erase(g.Elements.begin() + at);
  // Deleting index 1 of four moves 2 and 3 down to 1 and 2.
  for (int j = at; j < g.Count(); ++j) g.Elements[j]->ElementIndex = j;
  RefreshView();
}

// Refuses a group that still has elements; they have to be deleted first.
bool TVQ_Tree::DeleteGroup(TVQ_Group* group) {
  if (!group || group->Count() > 0) return false;
  const int at = group->Index;
  if (at < 0 || at >= Count() || Groups[at].get() != group) return false;
  Groups.erase(Groups.begin() + at);
  for (int i = at; i < Count(); ++i) {
    Groups[i]->Index = i;
    // DeleteElement finds an element's group through GroupIndex, so it has to move along with the
    // group.
    for (auto& e : Groups[i]->Elements) e->GroupIndex = i;
  }
  RefreshView();
  return true;
}

TVQ_Group* TVQ_Tree::GroupOf(const QTreeWidgetItem* node) const {
  auto* p = static_cast<const TVQ_Group*>(ObjectOf(node, kGroupNode));
  for (const auto& g : Groups)
    if (g.get() == p) return g.get();
  return nullptr;
}

TVQ_Componentry* TVQ_Tree::ElementOf(const QTreeWidgetItem* node) const {
  auto* p = static_cast<const TVQ_Componentry*>(ObjectOf(node, kElementNode));
  if (!p) return nullptr;
  for (const auto& g : Groups)
    for (const auto& e : g->Elements)
      if (e.get() == p) return e.get();
  return nullptr;
}

// Ignores case and skips elements without a section, so an empty name finds nothing. With a shared
// section the first in tree order wins.
TVQ_Componentry* TVQ_Tree::ElementWithSection(const std::string& section) const {
  const std::string wanted = platform::UpperCase(section);
  for (const auto& g : Groups)
    for (const auto& e : g->Elements)
      if (!e->Section.empty() && platform::UpperCase(e->Section) == wanted) return e.get();
  return nullptr;
}

// Compares addresses rather than trusting GroupIndex, so a copy of an element is not found.
TVQ_Group* TVQ_Tree::GroupHolding(const TVQ_Componentry& element) const {
  for (const auto& g : Groups)
    for (const auto& e : g->Elements)
      if (e.get() == &element) return g.get();
  return nullptr;
}

// The tree keeps ownership; a pointer is good only until its element is deleted.
std::vector<TVQ_Componentry*> TVQ_Tree::AllElements() const {
  std::vector<TVQ_Componentry*> out;
  for (const auto& g : Groups)
    for (const auto& e : g->Elements) out.push_back(e.get());
  return out;
}

}  // namespace pollkeeper
