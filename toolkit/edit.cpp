// The single-line edit field.
#include "toolkit/edit.h"

#include "toolkit/clipboard.h"
#include "toolkit/text_utils.h"

TEdit::TEdit(TComponent* owner) : TWinControl(owner) { SetAutoSize(true); }

int TEdit::SelStart() const { return HandleAllocated() ? Handle()->SelStart() : 0; }
int TEdit::SelLength() const { return HandleAllocated() ? Handle()->SelLength() : 0; }

void TEdit::SetSelection(int start, int length) {
  HandleNeeded();
  Handle()->SetSelection(start, length);
}

void TEdit::SelectAll() {
  std::string text = Text();
  const bool empty = text.empty();
  WipeString(text);
  if (empty) return;
  HandleNeeded();
  Handle()->SetSelection(0, 0);
  Handle()->ScrollCaret();
  text = Text();
  const int count = Utf8Length(text);
  WipeString(text);
  const int start = Handle()->SelStart();
  Handle()->SetSelection(start, count);
}

void TEdit::CopyToClipboard() {
  if (echo_mode_ != TEchoMode::emNormal) return;
  const int length = SelLength();
  if (length <= 0) return;
  std::string text = Text();
  std::string selected = Utf8Copy(text, SelStart(), length);
  WipeString(text);
  TWipeOnExit wipe(selected);
  Clipboard()->SetAsText(selected);
}

void TEdit::SetProperty(std::string_view name, const TPropValue& value) {
  if (name == "EchoMode") {
    const auto& ident = IdentOf(*this, name, value);
    if (ident == "emNormal") echo_mode_ = TEchoMode::emNormal;
    else if (ident == "emNone") echo_mode_ = TEchoMode::emNone;
    else if (ident == "emPassword") echo_mode_ = TEchoMode::emPassword;
    else BadValue(name);
  } else {
    TWinControl::SetProperty(name, value);
  }
}
