// Standard controls: button, single-line edit field, check box and label.
#include "stdctrls.h"

#include "clipbrd.h"
#include "sysutils.h"

namespace {
// Implements edit fields, check boxes and labels over native handles, with helpers that count and
// cut UTF-8 text by characters. A field's selection and a box's tick are read from the handle once
// it exists; before that a field reports an empty selection at 0 and a box its stored flag.
// Property names a class does not know go on to its base class.
bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }
}  // namespace

int Utf8Length(std::string_view text) {
  int n = 0;
  for (char c : text) n += IsContinuation(c) ? 0 : 1;
  return n;
}

// Cuts only in front of a byte that begins a character. For the bytes 61 C3 A9 62, start 1 and
// count 1 skip 61, begin at C3, pass over A9 and stop at 62. A start past the end gives an empty
// string, and too large a count takes what is left.
std::string Utf8Copy(std::string_view text, int start, int count) {
  std::size_t begin = 0;
  for (int skipped = 0; begin < text.size();) {
    if (!IsContinuation(text[begin])) {
      if (skipped == start) break;
      ++skipped;
    }
    ++begin;
  }
  std::size_t end = begin;
  for (int taken = 0; end < text.size(); ++end) {
    if (!IsContinuation(text[end])) {
      if (taken == count) break;
      ++taken;
    }
  }
  return std::string(text.substr(begin, end - begin));
}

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
  // Leaving before HandleNeeded means an empty field does not get a handle made just for this
  // call.
  if (empty) return;
  HandleNeeded();
  // Moves the caret to the start so that ScrollCaret brings the beginning of the text into view;
  // the start read back below begins the full selection.
  Handle()->SetSelection(0, 0);
  Handle()->ScrollCaret();
  text = Text();
  const int count = Utf8Length(text);
  WipeString(text);
  const int start = Handle()->SelStart();
  Handle()->SetSelection(start, count);
}

void TEdit::CopyToClipboard() {
  // Tested before the text is read, so no copy of a masked text is made here.
  if (echo_mode_ != TEchoMode::emNormal) return;
  const int length = SelLength();
  if (length <= 0) return;
  std::string text = Text();
  std::string selected = Utf8Copy(text, SelStart(), length);
  WipeString(text);
  // Declared after the string it wipes, so it is destroyed first and also runs when SetAsText
  // throws.
  TWipeOnExit wipe(selected);
  Clipboard()->SetAsText(selected);
}

void TEdit::SetProperty(std::string_view name, const TPropValue& value) {
  if (name == "AutoSelect") {
    auto_select_ = BooleanOf(*this, name, value);
  } else if (name == "ReadOnly") {
    read_only_ = BooleanOf(*this, name, value);
  } else if (name == "MaxLength") {
    max_length_ = static_cast<int>(IntegerOf(*this, name, value));
  } else if (name == "EchoMode") {
    const auto& ident = IdentOf(*this, name, value);
    if (ident == "emNormal") echo_mode_ = TEchoMode::emNormal;
    else if (ident == "emNone") echo_mode_ = TEchoMode::emNone;
    else if (ident == "emPassword") echo_mode_ = TEchoMode::emPassword;
    else BadValue(name);
  } else {
    TWinControl::SetProperty(name, value);
  }
}

TCheckBox::TCheckBox(TComponent* owner) : TWinControl(owner) { SetAutoSize(true); }

bool TCheckBox::Checked() const { return HandleAllocated() ? Handle()->GetChecked() : checked_; }

void TCheckBox::SetChecked(bool checked) {
  // Kept even without a handle, so that InitializeHandle can pass it on.
  checked_ = checked;
  if (HandleAllocated()) Handle()->SetChecked(checked);
}

void TCheckBox::InitializeHandle() {
  TWinControl::InitializeHandle();
  // Carries over a tick set before the handle existed, such as one from a stored definition.
  Handle()->SetChecked(checked_);
}

void TCheckBox::SetProperty(std::string_view name, const TPropValue& value) {
  if (name == "Checked") {
    SetChecked(BooleanOf(*this, name, value));
  } else if (name == "State") {
    // State and Checked set the same flag, so whichever is applied last wins.
    const auto& ident = IdentOf(*this, name, value);
    if (ident == "cbChecked") SetChecked(true);
    else if (ident == "cbUnchecked") SetChecked(false);
    else BadValue(name);
  } else {
    TWinControl::SetProperty(name, value);
  }
}

TLabel::TLabel(TComponent* owner) : TControl(owner) { SetAutoSize(true); }
