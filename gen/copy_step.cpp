// The copy step that ends a click.
#include "copy_step.h"

#include "toolkit/stdctrls.h"

void CopyIfChecked(const TCheckBox& box, TEdit& edit) {
  if (!box.Checked()) return;
  edit.SelectAll();
  edit.CopyToClipboard();
}
