// Reading a stored form definition: the binary stream into a tree, and the tree into a form.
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

class TWinControl;

/// Fills `root` from the tree: checks the root's class, sets its name and properties, creates
/// the children in stored order (owned by `root`, parented by the object that holds them),
/// binds each child to the field of `root` that bears its name and each stored event to the
/// method of `root` of that name. Raises EReadError for an unknown class, property or method.
void LoadComponentTree(TWinControl& root, const TStreamObject& tree);
