// The classes a stored definition may name, each with the function that makes one.
#pragma once

#include <string_view>

class TComponent;

/// Makes a component of a class named in a stored definition. A plain function (a lambda
/// without captures converts to one): a factory needs no state of its own.
using TComponentFactory = TComponent* (*)(TComponent* owner);

/// Registers a class that stored definitions may name. Registering a name twice replaces it.
void RegisterClass(std::string_view class_name, TComponentFactory factory);
/// The factory of a registered class (names compared without regard to case), or nullptr.
const TComponentFactory* FindClass(std::string_view class_name);
