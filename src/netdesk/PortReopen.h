#pragma once
// A port slot's link made ready for an exchange. A USB adapter pulled and
// plugged back leaves its link on a line that is gone (nothing arrives,
// every send fails), and a port absent at start leaves its link closed:
// before each exchange such a link is opened again on its port's name, so
// the port comes back without a restart; what cannot be opened is said
// with the port and the reason, in the window's language. A link whose line
// is gone and that no exchange drives is closed, so the desk does not hold
// a removed device open.
#include <string>

class TNewDevCom;

namespace netdesk {

// Opens the link on the port it names, as the desk uses a port (both lines
// up, sending allowed). 0 when open, else the system's error number.
int OpenPortLink(TNewDevCom& link);
// 0 when the link is open on a live line, opening it again when its line
// was lost or it is closed; else why it could not be opened (the system's
// error number, ENOENT when the link names no port).
int ReopenPortLink(TNewDevCom& link);
// Closes the link when its line is gone and no exchange drives it (Busy
// clear). True when it closed it.
bool CloseLostPortLink(TNewDevCom& link);
// "<port>: <why>" in the window's language.
std::string PortFailureText(const std::string& port, int error);
// Every exchange's start: the link made ready (ReopenPortLink). "" when it
// is; else what the operator reads: `lead` (the window's "port not open"),
// "<port>: <why>", and `whose` in brackets when one is given.
std::string ReopenPortOrSayWhy(TNewDevCom& link, const std::string& port, const std::string& lead,
                               const std::string& whose = {});

}  // namespace netdesk
