// Kvirlind: the main program, from start-up to exit.
#include "app/main_icon.h"
#include "toolkit/application.h"
#include "toolkit/resource_list.h"
#include "ui/main_window.h"

int main() try {
  // 1. The application icon's entry, read by Initialize.
  ResourceList().Add("MAINICON", "ICO", MainIconPieces());
  // 2. Ready the native widget layer.
  Application->Initialize();
  // 3. Build the main window from its stored definition.
  Application->CreateForm(Form1);
  // 4. Show it and run the message loop until it is closed.
  Application->Run();
  // 5. The normal exit frees the window and the application object.
  return 0;
} catch (...) {
  // A failure that leaves the steps above: reported by the application object; exit code 217.
  HandleUncaughtException();
}
