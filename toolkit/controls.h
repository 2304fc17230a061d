// Controls: placement, texts and native handles (TControl), and controls that hold others and
// take the focus (TWinControl).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "classes.h"
#include "keyboard.h"
#include "layout.h"
#include "widgetset.h"

class TWinControl;
class TForm;

using TAlign = layout::Align;

class TControl : public TComponent {
 public:
  explicit TControl(TComponent* owner);
  ~TControl() override;
  std::string_view ClassName() const override { return "TControl"; }

  TWinControl* Parent() const { return parent_; }
  void SetParent(TWinControl* parent);
  /// The form this control lies on (itself for a form), or nullptr.
  TForm* ParentForm();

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

  /// The native control, or nullptr before it is made.
  TWSControl* Handle() const { return handle_.get(); }
  bool HandleAllocated() const { return handle_ != nullptr; }
  /// Makes the native control (and those of the children) if it does not exist yet.
  void HandleNeeded();
  void DestroyHandle();

  /// The height the layout gives the control: its content's where it sizes itself.
  TSize LayoutSize() const;

  void SetProperty(std::string_view name, const TPropValue& value) override;
  void SetEvent(std::string_view name, TNotifyEvent handler) override;

  // Called by the widget set.
  /// A click with the mouse or the space bar.
  void WSClicked();

 protected:
  virtual void Click();
  /// Pushes the stored state into the freshly made native control.
  virtual void InitializeHandle();
  virtual void CreateChildHandles() {}
  /// Controls that size themselves to their content turn this on in their constructor.
  void SetAutoSize(bool on) { auto_size_ = on; }

  TNotifyEvent on_click_;

 private:
  TWinControl* parent_ = nullptr;
  TRect bounds_;
  TRect placed_;
  TAlign align_ = TAlign::None;
  bool auto_size_ = false;
  bool visible_ = true;
  bool enabled_ = true;
  bool parent_color_ = true;
  std::string text_;
  std::unique_ptr<TWSControl> handle_;
  friend class TWinControl;
};

class TWinControl : public TControl {
 public:
  explicit TWinControl(TComponent* owner);
  ~TWinControl() override;
  std::string_view ClassName() const override { return "TWinControl"; }

  int ControlCount() const { return static_cast<int>(controls_.size()); }
  TControl* Controls(int index) const { return controls_.at(static_cast<std::size_t>(index)); }

  int TabOrder() const { return tab_order_; }
  bool TabStop() const { return tab_stop_; }
  /// True while this control (or, for a radio group, one of its items) holds the focus.
  bool Focused();
  /// Moves the keyboard focus here.
  virtual void SetFocus();

  /// Places the docked children (layout::DockChildren) and lays out each of them.
  virtual void AlignControls();

  void SetProperty(std::string_view name, const TPropValue& value) override;

  // Called by the widget set.
  /// The native control (for a radio group, its item `item`) took the focus.
  void WSFocused(int item = -1);
  /// A key the component layer rules over; true when it was handled and must not go on.
  bool WSKey(TKey key, TShiftState shift, bool down);

  /// What kind of keyboard stop this control is.
  virtual keyboard::Role KeyRole() const { return keyboard::Role::Other; }

 protected:
  void CreateChildHandles() override;

 private:
  std::vector<TControl*> controls_;
  int tab_order_ = -1;
  bool tab_stop_ = true;
  friend class TControl;
};
