// Helpers shared by the whole component layer.
#include "sysutils.h"

void WipeString(std::string& text) noexcept {
  // Volatile stores so that the compiler cannot drop them as dead writes before the release.
  volatile char* p = text.data();
  for (std::size_t i = 0; i < text.capacity(); ++i) p[i] = '\0';
  text.clear();
}
