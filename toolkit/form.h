// Forms: top-level windows built from their stored definitions, which rule the keyboard for the
// controls on them.
#pragma once

#include <string>
#include <vector>

#include "toolkit/control.h"

enum class TBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };

struct TBorderIcons {
  bool SystemMenu = true;
  bool Minimize = true;
  bool Maximize = true;
  bool Help = false;
};

/// The frame and title-bar buttons a window of `style` with `icons` has, decided once for every
/// widget set: only a sizeable window offers to maximise, and only a normal window (single or
/// sizeable) has the minimise and maximise buttons.
TWindowFrame FrameOf(TBorderStyle style, const TBorderIcons& icons);

/// A top-level window. Left/Top/Width/Height give its client area on the screen. A window that
/// keeps its size takes back a maximised or full-screen state the window system gives it.
class TForm : public TWindowedControl, public TKeyboardHost, public TNativeFormEvents {
 public:
  explicit TForm(TComponent* owner);
  ~TForm() override;
  std::string_view ClassName() const override { return "TForm"; }

  TBorderStyle BorderStyle() const { return border_style_; }
  const TBorderIcons& BorderIcons() const { return border_icons_; }

  /// Reads the definition stored under the class's name, then fires OnCreate. Without a
  /// definition the form keeps its defaults. Failures of OnCreate are reported and building goes
  /// on; any other failure passes to the caller.
  void Build();
  /// Makes the native window (hidden) and shows it, giving the focus to the first stop.
  void Show();
  void Hide();
  /// The native window while Show has shown it (and Hide not hidden it again), else nullptr.
  TNativeForm* ShownWindow() const { return HasNative() && shown_ ? window_ : nullptr; }
  /// Closes the window; closing the main form ends the application.
  void Close();

  /// The control holding the focus, or nullptr.
  TWindowedControl* FocusedControl() const override { return focused_; }
  void SetFocusedControl(TWindowedControl* control) override { focused_ = control; }
  TKeyboardHost* AsKeyboardHost() override { return this; }
  /// The keyboard stops in order: enabled, visible controls that are stops, by TabOrder.
  std::vector<TWindowedControl*> TabStops() const;
  bool KeyFrom(TWindowedControl& from, TKey key, TShiftState shift, bool down) override;

  void SetProperty(std::string_view name, const TPropValue& value) override;
  void SetEvent(std::string_view name, TNotifyEvent handler) override;

  // Called by the widget set; each handles the event through DispatchToApplication.
  void NativeCloseRequested() noexcept override;
  void NativeGrown() noexcept override;
  /// Gives the focus back to the control that had it last, if it still shows.
  void NativeActivated() noexcept override;

 protected:
  virtual void DoCreate();
  std::unique_ptr<TNativeControl> CreateNative(TWidgetSet& widget_set, TNativeControl* parent) override;
  void FocusNative(TFocusReason reason) override { window_->SetFocus(reason); }

 private:
  TBorderStyle border_style_ = TBorderStyle::bsSizeable;
  TBorderIcons border_icons_;
  TNotifyEvent on_create_;
  TWindowedControl* focused_ = nullptr;
  TNativeForm* window_ = nullptr;  // valid while HasNative()
  bool shown_ = false;
  keyboard::EnterState enter_;
};
