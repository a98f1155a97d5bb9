#pragma once
// Status texts of a data library whose archive table failed,
// English / Russian / Ukrainian, for LangText. Each is followed by the
// table's path. Shared by every library that appends archive rows.
#include <cstdint>
#include <string>

class TVQCustomTable;

namespace library {

// A table that could not be opened (damaged, locked, one of its files missing).
extern const char* const kTextTableFault[3];
// A table that opened but did not take a row (a full disk, a failing medium).
extern const char* const kTextTableWriteFault[3];
// A registry file (an ini of the device's folder) that could not be written.
extern const char* const kTextRegistryWriteFault[3];
// A registry file that exists and could not be read (the device is then
// neither shown nor dialled).
extern const char* const kTextRegistryReadFault[3];
// Which of the two a registry file whose write was refused is said with:
// the read fault when the file exists and cannot be read (a write never goes
// over such a file, and its reason is the read's), the write fault
// otherwise.
const char* const* RegistryRefusalText(const std::string& path);
// A module whose registry file cannot be read, or holds no serial number
// (the key of its tables): its archives are left out of a window or report.
extern const char* const kTextModuleFileUnread[3];
extern const char* const kTextModuleKeyMissing[3];
// The caption of a box that says so.
extern const char* const kTextRegistryFaultCaption[3];
// A table an update could not create (a full disk, no permission).
extern const char* const kTextTableCreateFault[3];
// Why an update ended when no file failed: the device does not answer
// (followed by its number), the line answered out of turn (followed by its
// number), another device answered (its number, then the
// expected one in brackets), the port is not open, a port (followed by its
// name and the reason).
extern const char* const kTextNoAnswer[3];
extern const char* const kTextOutOfTurn[3];
extern const char* const kTextOtherDevice[3];
extern const char* const kTextPortNotOpen[3];
extern const char* const kTextPort[3];
// A device whose module count (followed by it) or module folders the update
// cannot use, and one held by an adapter (followed by its number), which its
// adapter's library reads.
extern const char* const kTextModuleCount[3];
extern const char* const kTextHeldByAdapter[3];
// The caption of the box that says a device's update failed.
extern const char* const kTextUpdateFailedCaption[3];
extern const char* const kTextUpdateFailed[3];  // followed by the device's number

// One of the texts above in `language` (0 English, 1 Russian, 2 Ukrainian;
// another value is English).
const char* TextIn(const char* const text[3], int language);

// One of the file texts above with the file and why, in the current
// language (LangText): "<text> (<reason>): <path>", the reason before the
// path so a status line that cuts a long path keeps it. An error of 0 gives
// "<text><path>".
std::string FileFaultText(const char* const text[3], const std::string& path, int error);
// The same in `language` (0 English, 1 Russian, 2 Ukrainian), for a caller
// that speaks one language whatever LangText holds.
std::string FileFaultText(const char* const text[3], const std::string& path, int error, int language);
// A table whose last open failed: "Cannot open table (<why>): <file>", the
// file the open stopped at and why, in `language`.
std::string TableOpenFaultText(const TVQCustomTable& table, int language);
// "Port <port>: <reason>" (the reason as the port gave it).
std::string PortFaultText(const std::string& port, const std::string& reason);
// "Another device answered: № <found> (<expected>)", in the current language:
// the instrument on the line is not the record's (at the start of an
// exchange, or when the line is known again after a repetition).
std::string OtherDeviceText(uint32_t found, uint32_t expected);
// The same where both identifiers are known. Instruments of one serial
// number are told apart by their identifiers: "Another device answered:
// № <serial>, identifier <found id> (№ <serial>, identifier <expected id>)";
// of two serial numbers, as above.
std::string OtherDeviceText(uint32_t foundSerial, uint32_t foundId, uint32_t expectedSerial,
                            uint32_t expectedId);
// "The device does not answer: № <serial> (port <port>)".
std::string NoAnswerText(const std::string& serial, const std::string& port);
// "The line answered out of turn, the exchange is stopped: № <serial> (port
// <port>)": the link gave an exchange up where nothing could be asked again.
std::string OutOfTurnText(const std::string& serial, const std::string& port);
// A status line's text as the reason an exchange ended: without the marks
// ("|", one a question asked again) appended to it while the exchange
// waited, which say nothing of why it ended (empty when nothing else).
std::string StatusReason(const std::string& status);

}  // namespace library
