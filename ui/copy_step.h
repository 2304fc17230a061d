// The copy step that ends a click: the new password selected and put on the clipboard.
#pragma once

class TCheckBox;
class TEdit;

/// When `box` is ticked, selects the whole text of `edit` and copies it to the clipboard.
void CopyIfChecked(const TCheckBox& box, TEdit& edit);
