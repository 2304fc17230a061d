// Test variant of the program: the main window's definition is registered cut short before the
// program registers its own, so that the window cannot be read and the start-up failure shows.
#include "tests/window_definition.h"
#include "toolkit/resource_list.h"

namespace {

struct RegisterCutDefinition {
  RegisterCutDefinition() {
    const std::string_view whole = WindowDefinitionBytes();  // constant data, ready before any initialiser
    ResourceList().Add("TForm1", "FORMDATA", {whole.substr(0, whole.size() / 2)});
  }
};

// Runs before the initialisers of default priority, the program's own registration among them;
// the resource list answers with the first entry of a name.
__attribute__((init_priority(101))) const RegisterCutDefinition kCutDefinition;

}  // namespace
