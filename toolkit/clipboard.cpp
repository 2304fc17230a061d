// The clipboard object.
#include "toolkit/clipboard.h"

#include "toolkit/native_clipboard.h"

namespace {
TClipboard* g_clipboard = nullptr;
}

void TClipboard::SetAsText(const std::string& utf8, bool secret) { NativeClipboard().SetText(utf8, secret); }

TClipboard* Clipboard() {
  if (g_clipboard == nullptr) g_clipboard = new TClipboard;
  return g_clipboard;
}

// Clearing the pointer makes a second call harmless and lets a later Clipboard() make a new
// object.
void FreeClipboard() {
  delete g_clipboard;
  g_clipboard = nullptr;
}
