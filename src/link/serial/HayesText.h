#pragma once
// The text side of the Hayes modem layer: result codes, command recognition
// and the splitting of a modem's answer into command, information and result.
#include <string>

// Result texts by code (0..7).
inline constexpr const char* kATResultTexts[8] = {"OK",    "CONNECT", "RING",      "NO CARRIER",
                                                  "ERROR", "NO DIALTONE", "BUSY", "NO ANSWER"};
inline constexpr int kATUnknown = 65535;

// Replaces a numeric result (decimal integer) by its text; false, s unchanged,
// when s is not an integer.
bool ATShortToLong(std::string& s);
// The code of a result line: 0..7, 65535 for an unknown numeric result, -1
// for an empty or unknown text.
int ATResultToME(std::string s);

// The command with blanks, extended commands (#.., -.., +..) and the dial
// string removed (the D itself stays).
std::string NormalizeATCommand(const std::string& cmd);
// 1-based position of the command letter sub in cmd, 0 when absent.
int FindATCommand(const std::string& cmd, const std::string& sub);
// cmd with every Q1 command (quiet mode on) turned into Q0 at its own place;
// a "Q1" that belongs to another command ("&Q1") stays.
std::string ATResultCodesOn(std::string cmd);
// True when cmd writes an S-register (ATS0=1, ATE0S7=60).
bool HasRegisterWrite(const std::string& cmd);
// 2 for an answer command, 1 for a dial command that goes on line (no ';'
// before the closing CR), 0 otherwise.
int ATConnectKind(const std::string& cmd);

// Step one of parsing an answer (LF already removed): the result line is the
// text between the closing CR and the CR before it. False when the text is
// not complete that far.
bool ATResultLine(const std::string& text, std::string& line, size_t& lineStart);
// Step two, once the result is known to be final: splits what stands before
// the result line into the echoed command (lastCommand when there was no
// echo; empty for a repeated "A/") and the information lines, each break
// written as CR LF.
void ATSplitAnswer(std::string text, const std::string& lastCommand, std::string& command,
                   std::string& answer);
