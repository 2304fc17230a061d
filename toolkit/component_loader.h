// Loading a stored definition's tree into components: the root's properties, its children and
// their events, with the properties a definition may set.
#pragma once

#include <span>

#include "toolkit/form_stream_reader.h"

/// A property a stored definition may set, on any class that has it, and what loading does
/// with it. Events (OnClick, ...) are bound to methods instead and are not listed.
struct TPropertyRule {
  enum class Take {
    Applied,      ///< the class takes the value, and the window honours it
    NoEffect,     ///< read and dropped: Note says why it changes nothing at run time
    DefaultOnly,  ///< only the value in Note (as a definition writes it) is accepted: the window
                  ///< always behaves so and cannot otherwise
  };
  // C strings: the program holds a table of these, and string_views would make each row 20
  // bytes instead of 12.
  const char* Name;
  Take How;
  const char* Note;
};

class TWindowedControl;

/// Fills `root` from the tree: checks the root's class, sets its name and properties, creates
/// the children in stored order, each of a class registered before (toolkit/class_registry.h),
/// owned by `root` and parented by the object that holds them, binds each child to the field of `root` that bears its
/// name and each stored event to the method of `root` of that name. Raises EReadError for an unknown class, property or
/// method.
void LoadComponentTree(TWindowedControl& root, const TStreamObject& tree);
