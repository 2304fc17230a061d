// What the native edit field itself shows as selected, read past the component layer: one
// implementation per widget set (tests/qt/, tests/win32/), so that a test written once can
// check that the layer and the native control agree.
#pragma once

#include <string>

class TEdit;

/// The text the native control of `edit` has selected, as UTF-8.
std::string NativeSelectedText(const TEdit& edit);
