// Making a password.
#include "gen/password.h"

#include <string_view>

#include "gen/random.h"
#include "toolkit/exceptions.h"

namespace {
// 60 characters: lower-case g and h are not among them, upper-case G and H are.
constexpr std::string_view OBRAZETS = "abcdefijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
static_assert(OBRAZETS.size() == 60);
}  // namespace

int PasswordLength(RandomWords& source, int item_index) {
  switch (item_index) {
    case 0:
      return 6 + Random(source, 3);  // 6 to 8
    case 1:
      return 8 + Random(source, 8);  // 8 to 15, as the item's caption says
    case 2:
      return 16 + Random(source, 9);  // 16 to 24
    default:
      throw Exception("No password length range is chosen");
  }
}

void AppendPasswordCharacters(RandomWords& source, std::string& S, int length) {
  S.reserve(S.size() + static_cast<std::size_t>(length));
  for (int I = 1; I <= length; ++I)
    S.push_back(OBRAZETS[static_cast<std::size_t>(Random(source, static_cast<int>(OBRAZETS.size())))]);
}
