// The single-line edit field.
#include "toolkit/edit.h"

#include "toolkit/clipboard.h"
#include "toolkit/text_utils.h"

TEdit::TEdit(TComponent* owner) : TWindowedControl(owner) { SetAutoSize(true); }

std::unique_ptr<TNativeFocusable> TEdit::CreateFocusable(TWidgetSet& widget_set, TNativeControl* parent) {
  auto native = widget_set.CreateEdit(*this, RequireParent(parent));
  edit_ = native.get();
  return native;
}

void TEdit::InitializeNative() {
  TWindowedControl::InitializeNative();
  if (!accessible_name_.empty()) edit_->SetAccessibleName(accessible_name_);
}

void TEdit::SetAccessibleName(const std::string& name) {
  accessible_name_ = name;
  if (HasNative()) edit_->SetAccessibleName(name);
}

int TEdit::SelStart() const { return HasNative() ? edit_->SelStart() : 0; }
int TEdit::SelLength() const { return HasNative() ? edit_->SelLength() : 0; }

void TEdit::SetSelection(int start, int length) {
  CreateNativeIfMissing();
  edit_->SetSelection(start, length);
}

void TEdit::SelectAll() {
  std::string text = Text();
  const bool empty = text.empty();
  WipeString(text);
  if (empty) return;
  CreateNativeIfMissing();
  edit_->SetSelection(0, 0);
  edit_->ScrollCaret();
  text = Text();
  const int count = Utf8Length(text);
  WipeString(text);
  const int start = edit_->SelStart();
  edit_->SetSelection(start, count);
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
    TWindowedControl::SetProperty(name, value);
  }
}
