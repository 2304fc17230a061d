// Controls: placement, texts, native controls, focus and keys.
#include "toolkit/control.h"

#include <algorithm>

#include "toolkit/exceptions.h"
#include "toolkit/text_utils.h"

// Names are compared with string_view literals, whose lengths are known while compiling (a plain
// literal's is counted by a call at run time, with -Os).
using namespace std::string_view_literals;

namespace {
TAlign AlignFromIdent(std::string_view ident, bool& ok) {
  ok = true;
  if (ident == "alNone"sv) return TAlign::None;
  if (ident == "alTop"sv) return TAlign::Top;
  if (ident == "alBottom"sv) return TAlign::Bottom;
  if (ident == "alLeft"sv) return TAlign::Left;
  if (ident == "alRight"sv) return TAlign::Right;
  if (ident == "alClient"sv) return TAlign::Client;
  ok = false;
  return TAlign::None;
}
}  // namespace

TControl::TControl(TComponent* owner) : TComponent(owner) {}

TControl::~TControl() {
  native_.reset();
  WipeString(text_);  // the text may be a password taken back from a native control
  SetParent(nullptr);
}

void TControl::SetParent(TWindowedControl* parent) {
  if (parent_ == parent) return;
  if (parent_ != nullptr) {
    DestroyNative();
    auto& list = parent_->controls_;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
  }
  parent_ = parent;
  if (parent_ != nullptr) {
    parent_->controls_.push_back(this);
    SetErrorSink(parent_->errors_);
  }
}

void TControl::SetErrorSink(TErrorSink* sink) {
  errors_ = sink;
  if (TWindowedControl* windowed = AsWindowedControl())
    for (TControl* child : windowed->controls_) child->SetErrorSink(sink);
}

void TControl::SetBounds(const TRect& bounds) {
  bounds_ = bounds;
  placed_ = bounds;
  if (parent_ != nullptr && parent_->HasNative()) parent_->AlignControls();
  else if (native_) PlaceNative(placed_);
}

void TControl::PlaceNative(const TRect& bounds) {
  if (native_bounds_ == bounds) return;
  native_bounds_ = bounds;
  native_->SetBounds(bounds);
}

std::string TControl::Text() const { return native_ ? native_->GetText() : text_; }

void TControl::SetText(const std::string& text) {
  if (native_) {
    native_->SetText(text);
  } else {
    text_ = text;
  }
}

TSize TControl::LayoutSize() const {
  TSize size{bounds_.Width, bounds_.Height};
  if (auto_size_) size.Height = native_ ? native_->PreferredSize().Height : PlannedHeight();
  return size;
}

void TControl::CreateNativeIfMissing() {
  if (native_) return;
  if (parent_ != nullptr) parent_->CreateNativeIfMissing();
  if (native_) return;  // the parent made ours with its own
  native_ = CreateNative(NativeControls(), parent_ != nullptr ? parent_->Native() : nullptr);
  native_bounds_ = placed_;
  CreateChildNatives();
}

TNativeControl& TControl::RequireParent(TNativeControl* parent) const {
  if (parent == nullptr) throw EOSError(JoinText({ClassName(), " ", Name(), " needs a window to lie on"}));
  return *parent;
}

void TControl::FillNativeState(TNativeState& state) {
  state.Bounds = placed_;
  state.Visible = visible_ && parent_ != nullptr;
  state.TabStop = false;  // a control without a window of its own is no stop
  state.Text = std::move(text_);
  WipeString(text_);  // what a short text leaves behind in the emptied string
}

TControl::TLentText::~TLentText() {
  if (!taken_) control_.text_ = std::move(state_.Text);
  WipeString(state_.Text);
}

void TControl::DestroyNative() {
  if (!native_) return;
  text_ = native_->GetText();
  native_.reset();
}

void TControl::SetProperty(std::string_view name, const TPropValue& value) {
  if (name == "Left"sv) {
    bounds_.Left = IntegerIn(*this, name, value, -kMaxCoordinate, kMaxCoordinate);
  } else if (name == "Top"sv) {
    bounds_.Top = IntegerIn(*this, name, value, -kMaxCoordinate, kMaxCoordinate);
  } else if (name == "Width"sv) {
    bounds_.Width = IntegerIn(*this, name, value, 0, kMaxCoordinate);
  } else if (name == "Height"sv) {
    bounds_.Height = IntegerIn(*this, name, value, 0, kMaxCoordinate);
  } else if (name == "Align"sv) {
    bool ok = false;
    align_ = AlignFromIdent(IdentOf(*this, name, value), ok);
    if (!ok) BadValue(name);
  } else if (name == "Caption"sv || name == "Text"sv) {
    SetText(TextOf(*this, name, value));
  } else if (name == "AutoSize"sv) {
    auto_size_ = BooleanOf(*this, name, value);
  } else if (name == "Visible"sv) {
    visible_ = BooleanOf(*this, name, value);
  } else {
    TComponent::SetProperty(name, value);
    return;
  }
  placed_ = bounds_;
}

void TControl::SetEvent(std::string_view name, TNotifyEvent handler) {
  if (name == "OnClick"sv) on_click_ = std::move(handler);
  else TComponent::SetEvent(name, std::move(handler));
}

void TControl::Click() {
  if (on_click_) on_click_(this);
}

TWindowedControl::TWindowedControl(TComponent* owner) : TControl(owner) {}

TWindowedControl::~TWindowedControl() {
  // Native children go before the native parent, and none of them may reach back into this
  // object once it is gone.
  DestroyNative();
  for (TControl* child : controls_) child->parent_ = nullptr;
  controls_.clear();
}

void TWindowedControl::DestroyNative() {
  for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) (*it)->DestroyNative();
  TControl::DestroyNative();
}

void TWindowedControl::SetProperty(std::string_view name, const TPropValue& value) {
  if (name == "TabOrder"sv) {
    tab_order_ = IntegerIn(*this, name, value, -1, kMaxCoordinate);
  } else if (name == "TabStop"sv) {
    tab_stop_ = BooleanOf(*this, name, value);
  } else {
    TControl::SetProperty(name, value);
  }
}

void TWindowedControl::FillNativeState(TNativeState& state) {
  TControl::FillNativeState(state);
  state.TabStop = tab_stop_;
}

void TWindowedControl::CreateChildNatives() {
  // A control made with its parent's children is laid out with them, by the parent.
  const bool laid_out_by_parent = Parent() != nullptr && Parent()->making_children_;
  // Laid out first with the sizes the children will have, so that each is made at its place;
  // laid out again once they exist, which moves only a control whose size came out otherwise.
  if (!laid_out_by_parent) AlignControls();
  making_children_ = true;
  for (TControl* child : controls_) child->CreateNativeIfMissing();
  making_children_ = false;
  if (!laid_out_by_parent) AlignControls();
}

void TWindowedControl::AlignControls() {
  if (!HasNative()) return;
  std::vector<layout::DockItem> items;
  for (TControl* child : controls_) items.push_back({child->Align(), child->DesignBounds(), child->LayoutSize()});
  const TRect area{0, 0, Width(), Height()};
  const auto placed = layout::DockChildren(area, items);
  for (std::size_t i = 0; i < controls_.size(); ++i) {
    TControl* child = controls_[i];
    child->placed_ = placed[i];
    if (child->HasNative()) child->PlaceNative(placed[i]);
    child->AlignControls();
  }
}

TKeyboardHost* TWindowedControl::KeyboardHost() {
  TWindowedControl* outermost = this;
  while (outermost->Parent() != nullptr) outermost = outermost->Parent();
  return outermost->AsKeyboardHost();
}

bool TWindowedControl::Focused() {
  TKeyboardHost* host = KeyboardHost();
  return host != nullptr && host->FocusedControl() == this;
}

void TWindowedControl::NoteFocused() {
  if (TKeyboardHost* host = KeyboardHost()) host->SetFocusedControl(this);
}

void TWindowedControl::SetFocus(TFocusReason reason) {
  CreateNativeIfMissing();
  FocusNative(reason);
  NoteFocused();
}

void TWindowedControl::NativeClicked() noexcept {
  RunReported(ErrorSink(), this, [this] { Click(); });
}

void TWindowedControl::NativeFocused(int item) noexcept {
  (void)item;
  RunReported(ErrorSink(), this, [this] { NoteFocused(); });
}

bool TWindowedControl::NativeKey(TKey key, TShiftState shift, bool down) noexcept {
  TKeyboardHost* host = KeyboardHost();
  if (host == nullptr) return false;
  bool handled = false;
  RunReported(ErrorSink(), this, [&] { handled = host->KeyFrom(*this, key, shift, down); });
  return handled;
}
