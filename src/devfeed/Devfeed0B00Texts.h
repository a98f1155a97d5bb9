#pragma once
// Texts of devfeed0B00, English / Russian / Ukrainian, for LangText.
namespace devfeed0B00 {

extern const char* const kTextRepetition[3];   // followed by a blank and the number
extern const char* const kTextNoLibrary[3];    // a missing library or entry point
extern const char* const kTextNoLibraryCaption[3];
// An exchange the link gave up (the line answered out of turn where nothing
// could be asked again): why the adapter walk left a module unread.
extern const char* const kTextOutOfTurn[3];

}  // namespace devfeed0B00
