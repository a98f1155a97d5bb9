#pragma once
// Status texts of the 0B01 update, English / Russian / Ukrainian, for LangText.
namespace devfeed0B01 {

extern const char* const kTextCurrent[3];
extern const char* const kTextHour[3];
extern const char* const kTextDay[3];
extern const char* const kTextMonth[3];
extern const char* const kTextUser[3];
extern const char* const kTextError[3];
extern const char* const kTextOK[3];

}  // namespace devfeed0B01
