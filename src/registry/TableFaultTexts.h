#pragma once
// Status texts of a data library whose archive table failed,
// English / Russian / Ukrainian, for LangText. Each is followed by the
// table's path. Shared by every library that appends archive rows.
namespace library {

// A table that could not be opened (damaged, locked, one of its files missing).
extern const char* const kTextTableFault[3];
// A table that opened but did not take a row (a full disk, a failing medium).
extern const char* const kTextTableWriteFault[3];
// A registry file (an ini of the device's folder) that could not be written.
extern const char* const kTextRegistryWriteFault[3];
// The caption of a box that says so.
extern const char* const kTextRegistryFaultCaption[3];

}  // namespace library
