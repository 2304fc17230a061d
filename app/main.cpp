// Kvirlind: the main program, from start-up to exit.
#include "toolkit/forms.h"
#include "toolkit/resources.h"
#include "ui/unit1.h"

int main() {
  // 1. The application icon's entry (registered here once the icon file is embedded).
  // 2. Ready the native widget layer.
  Application->Initialize();
  // 3. Build the main window from its stored definition.
  Application->CreateForm(Form1);
  // 4. Show it and run the message loop until it is closed.
  Application->Run();
  // 5. The normal exit frees the window and the application object.
  return 0;
}
