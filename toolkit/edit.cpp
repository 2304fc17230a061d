// The single-line edit field.
#include "toolkit/edit.h"

#include <algorithm>

#include "toolkit/clipboard.h"
#include "toolkit/text_utils.h"

// Names are compared with string_view literals, whose lengths are known while compiling (a plain
// literal's is counted by a call at run time, with -Os).
using namespace std::string_view_literals;

TEdit::TEdit(TComponent* owner) : TWindowedControl(owner) { SetAutoSize(true); }

std::unique_ptr<TNativeControl> TEdit::CreateNative(TNativeControls& factory, TNativeControl* parent) {
  TEditState state;
  state.EchoMode = echo_mode_;
  state.Secret = secret_;
  state.AccessibleName = accessible_name_;
  return MakeNative(state, edit_, [&] { return factory.CreateEdit(state, RequireParent(parent), *this); });
}

void TEdit::SetAccessibleName(const std::string& name) {
  accessible_name_ = name;
  if (HasNative()) edit_->SetAccessibleName(name);
}

TEdit::TCharRange TEdit::SelectionIn(const std::string& text) const {
  const int start = edit_->SelStart();
  const int first = CharsFromUtf16Units(text, start);
  return {first, CharsFromUtf16Units(text, start + edit_->SelLength()) - first};
}

int TEdit::SelStart() const {
  if (!HasNative()) return 0;
  std::string text = Text();
  TWipeOnExit wipe(text);
  return SelectionIn(text).Start;
}

int TEdit::SelLength() const {
  if (!HasNative()) return 0;
  std::string text = Text();
  TWipeOnExit wipe(text);
  return SelectionIn(text).Length;
}

void TEdit::SetSelection(int start, int length) {
  CreateNativeIfMissing();
  std::string text = Text();
  TWipeOnExit wipe(text);
  const int from = Utf16UnitsFromChars(text, start);
  edit_->SetSelection(from, Utf16UnitsFromChars(text, start + std::max(length, 0)) - from);
}

void TEdit::SelectAll() {
  std::string text = Text();
  TWipeOnExit wipe(text);
  if (text.empty()) return;
  CreateNativeIfMissing();
  // The caret first goes to the start, so that the text scrolls back to its beginning.
  edit_->SetSelection(0, 0);
  edit_->ScrollCaret();
  edit_->SetSelection(0, Utf16UnitsFromChars(text, Utf8Length(text)));
}

void TEdit::CopyToClipboard() {
  if (echo_mode_ != TEchoMode::emNormal || !HasNative()) return;
  std::string text = Text();
  TWipeOnExit wipe_text(text);
  const TCharRange selected_range = SelectionIn(text);
  if (selected_range.Length <= 0) return;
  std::string selected = Utf8Copy(text, selected_range.Start, selected_range.Length);
  TWipeOnExit wipe(selected);
  Clipboard()->SetAsText(selected, secret_);
}

void TEdit::NativeCopyRequested() noexcept {
  RunReported(ErrorSink(), this, [this] { CopyToClipboard(); });
}

void TEdit::SetProperty(std::string_view name, const TPropValue& value) {
  if (name == "EchoMode"sv) {
    const auto& ident = IdentOf(*this, name, value);
    if (ident == "emNormal"sv) echo_mode_ = TEchoMode::emNormal;
    else if (ident == "emPassword"sv) echo_mode_ = TEchoMode::emPassword;
    // A field that shows nothing of its text: neither widget set can draw one.
    else if (ident == "emNone"sv) UnsupportedValue(name, ident, "a field shows its text or masks it");
    else BadValue(name);
  } else {
    TWindowedControl::SetProperty(name, value);
  }
}
