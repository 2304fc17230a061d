// Making a password: its length from the chosen range, then its characters, each from one draw.
#pragma once

#include <string>

class RandomWords;

/// The length for the chosen item: 6 to 8 (item 0), 8 to 15 (item 1), 16 to 24 (item 2), from
/// one draw from `source`. Throws Exception for any other item.
int PasswordLength(RandomWords& source, int item_index);

/// Appends `length` characters to `S`, each drawn independently from `source` among the 60
/// letters and digits.
/// Reserves the room first, so the text is never moved while it grows.
void AppendPasswordCharacters(RandomWords& source, std::string& S, int length);
