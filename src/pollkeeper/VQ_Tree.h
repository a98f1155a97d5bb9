#pragma once
// The task tree: groups of elements in order, shown in the main window's tree
// view, searched for the next due element, and kept between runs in the tree
// file (an ini file, ConfTreeDefault.vqtree next to the program).
//
// The file is read and written through a memory copy (TMemIniFile): a tree
// of a thousand elements is some twenty thousand keys. Saving writes over
// the existing file, so sections of deleted groups and elements stay in it;
// loading follows the counts and ignores them. The file is written only when
// what it holds changes (loading writes nothing), so it can be saved after
// every exchange and a file that did not load is never replaced unseen; each
// element remembers what it last wrote, so such a save makes the text of
// only what changed. Each group's number is kept under [group i]
// GroupNumber, so the section names of elements added after a restart do
// not collide; files without that key load as before.
//
// A count the file holds that is no number of groups or elements (not a
// whole number, or below 0) is read as 0, as the ini functions read it, and
// said in Unread. The groups or elements behind it stay in the file, but the
// first write would leave them unread for good: before it, the file is kept
// aside under another name (KeptAside says where).
#include <QDateTime>
#include <QIcon>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "pollkeeper/VQ_Group.h"

class QTreeWidget;
class QTreeWidgetItem;
namespace platform { class TMemIniFile; }

namespace pollkeeper {

inline constexpr int32_t kMaxGroupNumber = 999999999;   // the highest group number
inline constexpr int32_t kNewGroupNumber = kMaxGroupNumber + 1;  // asks AddGroup for a new number

class TVQ_Tree {
 public:
  TVQ_Tree();
  ~TVQ_Tree();

  // False at 49 groups. A number above 999999999 asks for MaxGroupNomber + 1;
  // every added group raises the file's MaxGroupNomber by one. A
  // MaxGroupNomber an edited file holds out of 0..999999998, or below a
  // number the tree's groups already hold, gives the number after the
  // highest one in use: numbers stay in 1..999999999 and apart.
  bool AddGroup(const std::string& name, int32_t number);
  // True only when node is a group's node and the group has room.
  bool AddElement(QTreeWidgetItem* node, const std::string& name, const std::string& configFile);
  void RefreshView();
  // The first element in tree order that is not failed, has Auto set and
  // whose due moment lies strictly before now. An element whose hour or
  // minute is no time of day is passed to badTime and skipped; one for which
  // `waits` says true is passed over in this search (it stays due).
  TVQ_Componentry* FindDue(const QDateTime& now, const std::function<void(TVQ_Componentry&)>& badTime = {},
                           const std::function<bool(const TVQ_Componentry&)>& waits = {}) const;
  // False when the file could not be written; an unchanged tree is not
  // written again.
  bool SaveToFile(const std::string& path);
  // Fills Unread with what could not be read (a count, a date) and with
  // elements that share one section, one line each for the log.
  void LoadFromFile(const std::string& path);
  // The same from the file as already read (its name is where saves go).
  void Load(std::unique_ptr<platform::TMemIniFile> file);
  void DeleteElement(TVQ_Componentry* element);
  // Only an empty group goes; false otherwise.
  bool DeleteGroup(TVQ_Group* group);

  int32_t Count() const { return static_cast<int32_t>(Groups.size()); }
  // The group or element a node of the view stands for (null for none).
  TVQ_Group* GroupOf(const QTreeWidgetItem* node) const;
  TVQ_Componentry* ElementOf(const QTreeWidgetItem* node) const;
  // Every element, in tree order.
  std::vector<TVQ_Componentry*> AllElements() const;
  // The element whose section in the tree file is `section` (compared as
  // the ini functions compare section names), or null: two elements of one
  // section would overwrite each other's schedule.
  TVQ_Componentry* ElementWithSection(const std::string& section) const;
  TVQ_Group* GroupHolding(const TVQ_Componentry& element) const;

  QTreeWidget* View = nullptr;
  std::unique_ptr<platform::TMemIniFile> TreeFile;
  std::vector<std::unique_ptr<TVQ_Group>> Groups;
  std::string PathBazaNet;
  std::string PathLib;
  // Shown in the view, one line a node, while the tree has no group: why it
  // is empty (its file was kept aside) and where the old file is.
  std::vector<std::string> EmptyNote;
  // What the last load could not read and took the default for, and the
  // elements it found sharing a section.
  std::vector<std::string> Unread;
  // Where the tree file was kept before a write, when an unreadable count
  // hid groups or elements of it; empty until then.
  std::string KeptAside;
  // The file had to be kept before a write and could not be: nothing is
  // written.
  bool KeepFailed = false;
  // Why the last write of the tree file failed (0: it did not).
  int WriteError = 0;

 private:
  int32_t NextGroupNumber(int32_t max) const;
  // Reads [section] Count. One the file holds that is no count is noted in
  // Unread and read as 0; when entryAt(k) finds an entry it hid (k below
  // limit), the file is kept before the next write.
  int ReadCount(const std::string& section, int limit, const std::function<bool(int)>& entryAt);
  // Writes the tree file, keeping the old one aside first when it must.
  bool WriteFile(platform::TMemIniFile& file);
  bool loading_ = false;
  bool keepBeforeWrite_ = false;
  // The view's icons, read from the style's files when first painted: a
  // start with an empty tree, or one hidden behind another copy, never
  // needs them.
  QIcon groupIcon_, elementIcon_, noteIcon_;
};

}  // namespace pollkeeper
