// The copy step that ends a click.
#include "ui/copy_step.h"

#include "toolkit/check_box.h"
#include "toolkit/edit.h"

void CopyIfChecked(const TCheckBox& box, TEdit& edit) {
  if (!box.Checked()) return;
  edit.SelectAll();
  edit.CopyToClipboard();
}
