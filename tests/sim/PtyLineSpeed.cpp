// Kept apart from Pty.cpp: the kernel's termios2 and the C library's termios
// cannot share one translation unit.
#include <asm/termbits.h>
#include <sys/ioctl.h>

#include "sim/Pty.h"

namespace sim {

uint32_t Pty::LineSpeed() const {
  struct termios2 t {};
  if (::ioctl(master_, TCGETS2, &t) != 0) return 0;
  return t.c_ospeed;
}

}  // namespace sim
