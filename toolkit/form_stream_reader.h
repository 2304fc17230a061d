// Reading a stored form definition's binary stream ("TPF0") into a tree of objects and values.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "toolkit/component.h"

/// One object of a definition: its class, name, properties in stored order and children.
struct TStreamObject {
  std::string ClassName;
  std::string Name;
  std::vector<std::pair<std::string, TPropValue>> Properties;
  std::vector<TStreamObject> Children;
};

/// Reads a binary definition ("TPF0" stream). Every length is checked before it is read;
/// a malformed stream raises EReadError saying what was wrong and at which offset.
TStreamObject ReadFormStream(std::string_view bytes);
