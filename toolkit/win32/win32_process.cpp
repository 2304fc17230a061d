// What the Win32 widget set's parts share for the life of the process.
#include "toolkit/win32/win32_process.h"

namespace win32 {

ProcessState& Process() {
  static ProcessState state;
  return state;
}

}  // namespace win32
