#pragma once
// What one settings write of a firmware 4.xx corrector did, for the line that
// ends it: a write that sent nothing must not say its values were set, and
// one that sent some while an entry was refused or a value left behind must
// not say all were.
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
};

}  // namespace setupdesk
