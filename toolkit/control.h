// Controls: the base of every control (placement, text, the stored properties all controls
// share, the native control the widget set makes for it), the controls that take the keyboard
// focus and hold others, and the window that rules the keyboard for them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "toolkit/component.h"
#include "toolkit/error_sink.h"
#include "toolkit/geometry.h"
#include "toolkit/keyboard.h"
#include "toolkit/layout.h"
#include "toolkit/native_controls.h"

class TWindowedControl;
class TButton;
class TCheckBox;
class TEdit;
class TForm;
class TLabel;
class TRadioGroup;

using TAlign = layout::Align;

/// The largest position, size or spacing a stored definition may give: what a window system
/// can place (16-bit coordinates), and far below what could overflow the layout.
inline constexpr int kMaxCoordinate = 32767;

class TControl : public TComponent {
 public:
  explicit TControl(TComponent* owner);
  ~TControl() override;
  std::string_view ClassName() const override { return "TControl"; }

  TWindowedControl* Parent() const { return parent_; }
  void SetParent(TWindowedControl* parent);

  int Left() const { return bounds_.Left; }
  int Top() const { return bounds_.Top; }
  int Width() const { return bounds_.Width; }
  int Height() const { return bounds_.Height; }
  /// The bounds last set explicitly, in the parent's client coordinates.
  const TRect& DesignBounds() const { return bounds_; }
  /// Where the control is now, after layout.
  const TRect& BoundsRect() const { return placed_; }
  void SetBounds(const TRect& bounds);

  TAlign Align() const { return align_; }
  bool AutoSize() const { return auto_size_; }
  bool Visible() const { return visible_; }
  bool Enabled() const { return enabled_; }

  /// The control's text: caption of buttons, boxes, labels and forms, content of edit fields.
  std::string Caption() const { return Text(); }
  void SetCaption(const std::string& text) { SetText(text); }
  virtual std::string Text() const;
  virtual void SetText(const std::string& text);

  /// Where the failures of this control's event handlers go: the sink its form was handed by
  /// the application that made it, handed on to each control inserted into it; nullptr for
  /// none (they then end the handling silently).
  TErrorSink* ErrorSink() const { return errors_; }

  /// The native control, or nullptr before it is made.
  TNativeControl* Native() const { return native_.get(); }
  bool HasNative() const { return native_ != nullptr; }
  /// Makes the native control (and those of the children) if it does not exist yet.
  void CreateNativeIfMissing();
  /// Frees the native control, the children's first; the control keeps its text.
  virtual void DestroyNative();

  /// The height the layout gives the control: its content's where it sizes itself.
  TSize LayoutSize() const;
  /// Places this control's children, if it holds any.
  virtual void AlignControls() {}

  void SetProperty(std::string_view name, const TPropValue& value) override;
  void SetEvent(std::string_view name, TNotifyEvent handler) override;

  TControl* AsControl() override { return this; }
  // This control as one of the kinds the layer tells apart (TComponent::AsControl says why), or
  // nullptr: each of those classes answers with itself, and so do the classes made from it.
  virtual TWindowedControl* AsWindowedControl() { return nullptr; }
  virtual TButton* AsButton() { return nullptr; }
  virtual TCheckBox* AsCheckBox() { return nullptr; }
  virtual TEdit* AsEdit() { return nullptr; }
  virtual TForm* AsForm() { return nullptr; }
  virtual TLabel* AsLabel() { return nullptr; }
  virtual TRadioGroup* AsRadioGroup() { return nullptr; }

 protected:
  virtual void Click();
  /// Asks the widget set for this class's native control, made from the control's whole state,
  /// inside `parent` (nullptr for a window of its own). Each control class makes its own kind,
  /// and keeps a typed pointer to it that is valid while the control has its native side
  /// (HasNative).
  virtual std::unique_ptr<TNativeControl> CreateNative(TNativeControls& factory, TNativeControl* parent) = 0;
  /// `parent`, or EOSError when the control has none (only forms stand alone).
  TNativeControl& RequireParent(TNativeControl* parent) const;
  /// Fills what every control is made with: its place, its visibility and its text, which it
  /// hands over (the native control holds it from then on).
  virtual void FillNativeState(TNativeState& state);
  /// Makes the native control with `create()` from `state` (what the control's kind adds, filled
  /// in by the caller), after filling in what every control is made with, and keeps a typed
  /// pointer to it in `typed`. The text is lent for the call: wiped once the native control has
  /// it, given back to the control when making it fails.
  template <class Native, class State, class Create>
  std::unique_ptr<TNativeControl> MakeNative(State& state, Native*& typed, Create create) {
    FillNativeState(state);
    TLentText lent(*this, state);
    auto native = create();
    lent.Taken();
    typed = native.get();
    return native;
  }
  virtual void CreateChildNatives() {}
  /// Hands `sink` to this control and to every control inside it.
  void SetErrorSink(TErrorSink* sink);
  /// Controls that size themselves to their content turn this on in their constructor.
  void SetAutoSize(bool on) { auto_size_ = on; }
  /// The height a control that sizes itself will have, before its native control is made.
  virtual int PlannedHeight() const { return bounds_.Height; }

  TNotifyEvent on_click_;

 private:
  TWindowedControl* parent_ = nullptr;
  TErrorSink* errors_ = nullptr;
  TRect bounds_;
  TRect placed_;
  TAlign align_ = TAlign::None;
  bool auto_size_ = false;
  bool visible_ = true;
  bool enabled_ = true;
  std::string text_;  // the text while there is no native control
  std::unique_ptr<TNativeControl> native_;
  TRect native_bounds_;  // where the native control was placed last
  /// The control's text lent to a native state while its native control is made: wiped once
  /// taken, given back to the control otherwise.
  class TLentText {
   public:
    TLentText(TControl& control, TNativeState& state) : control_(control), state_(state) {}
    TLentText(const TLentText&) = delete;
    TLentText& operator=(const TLentText&) = delete;
    ~TLentText();
    void Taken() { taken_ = true; }

   private:
    TControl& control_;
    TNativeState& state_;
    bool taken_ = false;
  };
  /// Places the native control at `bounds`, unless it is there already.
  void PlaceNative(const TRect& bounds);
  friend class TWindowedControl;
};

/// The window that rules the keyboard for the controls on it (a form): it knows which control
/// holds the focus and applies the key rules.
class TKeyboardHost {
 public:
  virtual TWindowedControl* FocusedControl() const = 0;
  virtual void SetFocusedControl(TWindowedControl* control) = 0;
  /// Applies the keyboard rules to a key arriving at `from`; true when handled here.
  virtual bool KeyFrom(TWindowedControl& from, TKey key, TShiftState shift, bool down) = 0;

 protected:
  ~TKeyboardHost() = default;
};

/// A control with a native window of its own, which takes the keyboard focus and may hold other
/// controls: forms, fields, buttons, check boxes and radio groups (labels are plain controls).
/// Its native control reports to it.
class TWindowedControl : public TControl, public TNativeEvents {
 public:
  explicit TWindowedControl(TComponent* owner);
  ~TWindowedControl() override;
  std::string_view ClassName() const override { return "TWindowedControl"; }

  int ControlCount() const { return static_cast<int>(controls_.size()); }
  TControl* Controls(int index) const { return controls_.at(static_cast<std::size_t>(index)); }

  int TabOrder() const { return tab_order_; }
  bool TabStop() const { return tab_stop_; }
  /// True while this control (or, for a radio group, one of its items) holds the focus.
  bool Focused();
  /// Moves the keyboard focus here (for a radio group, to its chosen item) for `reason`.
  void SetFocus(TFocusReason reason = TFocusReason::Other);

  /// Places the docked children (layout::DockChildren) and lays out each of them.
  void AlignControls() override;
  /// Frees the children's native controls, last first, then this one's: a widget set may free
  /// native children together with their parent, so they must be gone by then.
  void DestroyNative() override;

  void SetProperty(std::string_view name, const TPropValue& value) override;

  TWindowedControl* AsWindowedControl() override { return this; }
  /// This control as a keyboard host (a form answers with itself), or nullptr.
  virtual TKeyboardHost* AsKeyboardHost() { return nullptr; }
  /// The window whose keyboard rules apply to this control: the outermost control it lies on,
  /// when that is a keyboard host (a form); else nullptr.
  TKeyboardHost* KeyboardHost();

  // Keyboard actions the key rules ask of the control that holds the focus.
  /// What kind of keyboard stop this control is.
  virtual keyboard::Role KeyRole() const { return keyboard::Role::Other; }
  /// Chooses the item `step` (+1 or -1) places on, wrapping, and focuses it (radio groups): the
  /// focus moves forward (Tab) for +1, backward (Backtab) for -1.
  virtual void ChooseNextItem(int step) { (void)step; }
  /// The click of Enter released on the control (buttons).
  virtual void KeyboardClick() {}

  // Called by the widget set; each handles the event inside the control's error report
  // (RunReported with ErrorSink()).
  void NativeClicked() noexcept override;
  void NativeFocused(int item) noexcept override;
  bool NativeKey(TKey key, TShiftState shift, bool down) noexcept override;
  /// Controls other than fields make no copy.
  void NativeCopyRequested() noexcept override {}

 protected:
  /// Adds the keyboard stop to what every control is made with.
  void FillNativeState(TNativeState& state) override;
  /// Moves the native focus to this control for `reason` (the native control exists).
  virtual void FocusNative(TFocusReason reason) = 0;
  void CreateChildNatives() override;
  /// Tells the keyboard host that this control now holds the focus.
  void NoteFocused();

 private:
  std::vector<TControl*> controls_;
  int tab_order_ = -1;
  bool tab_stop_ = true;
  bool making_children_ = false;  // while the children's native controls are made
  friend class TControl;
};
