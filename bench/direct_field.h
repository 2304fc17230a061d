// The work of a click written directly with the widget set, as the click's reference: the field
// of the shown main window found natively, its text set and selected, and the text put on the
// clipboard with the program's formats, without the component layer in between.
#pragma once

#include <string>

/// Finds the shown main window's field and whatever the clipboard calls need; false if none.
bool DirectFieldFind();
/// Sets the field's text to `utf8` through the widget set's own call.
void DirectFieldSetText(const std::string& utf8);
/// Selects the whole text of the field.
void DirectFieldSelectAll();
/// Replaces the clipboard's content with `utf8` in the program's formats (open, empty, set,
/// close on Win32).
void DirectCopy(const std::string& utf8);
