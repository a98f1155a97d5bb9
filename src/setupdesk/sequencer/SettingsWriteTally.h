#pragma once
// What one write of a firmware 4.xx corrector did, for the line that ends
// it: a write that sent nothing must not say its values were set, one that
// sent some while an entry was refused or a value left behind must not say
// all were, and one that stops midway (a refusal, a bad answer, the port,
// another corrector) says which fields the corrector took before it
// stopped.
#include <string>
#include <vector>

namespace setupdesk {

struct SettingsWriteTally {
  // Values the corrector took during this write.
  int Written = 0;
  // Values this write meant to send and left (a method whose module is
  // missing or came through damaged); the reason is in the log already.
  int Left = 0;
  // Entries the window's range checks refused and put back to the device's
  // value since the last write ended or the last read began: the operator
  // typed them, and they were not sent.
  int EntriesPutBack = 0;
  // A write that names its fields is under way (its groups set it at their
  // requests): a stop says Fields, the names of the fields the corrector
  // took so far in the window's language, in the order taken (none: nothing
  // of the write was written).
  bool Tracked = false;
  std::vector<std::string> Fields;
  // Fields whose verdict the line showed in doubt (the verdict taken for
  // them may have been another write's): said as not confirmed, never as
  // taken.
  std::vector<std::string> Unconfirmed;
  // The field the write now out sets, until its verdict is taken ("": none,
  // or a write that names no field). A stop meanwhile says it as not
  // confirmed: the corrector may have taken it without its verdict coming.
  std::string Sending;
};

}  // namespace setupdesk
