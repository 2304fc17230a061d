// Forms: top-level windows built from their stored definitions, which rule the keyboard for the
// controls on them.
#pragma once

#include <string>
#include <vector>

#include "toolkit/control.h"

class TIcon;

/// What a form tells the application that made it: its failures (as every control tells its
/// TErrorSink), and that the main form was closed. The application implements it and hands it to
/// each form it makes.
class TFormHost : public TErrorSink {
 public:
  /// The main form was closed: the application ends.
  virtual void MainFormClosed() = 0;

 protected:
  ~TFormHost() = default;
};

/// What the application tells a form when it makes it (CreateForm), before the form reads its
/// definition. A form made otherwise keeps the defaults: no host to report to, not the main
/// window, no application icon.
struct TFormSetup {
  /// Where the form's failures and those of its controls go, and who ends when the main form
  /// closes; nullptr for none.
  TFormHost* Host = nullptr;
  /// The application's main window: closing it ends the application (any other form hides).
  bool MainForm = false;
  /// The application icon (the application's object, which may be loaded after the form is
  /// made): a form has no icon of its own, and its window shows this one when it is made, if it
  /// is not empty by then.
  const TIcon* Icon = nullptr;
};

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

  /// Takes what the application tells the form it makes; hands the host on to the controls as
  /// their error sink.
  void Setup(const TFormSetup& setup);
  /// True for the form its application made as the main window.
  bool IsMainForm() const { return setup_.MainForm; }

  /// Reads the definition stored under the class's name, then fires OnCreate. Without a
  /// definition the form keeps its defaults. Failures of OnCreate are reported and building goes
  /// on; any other failure passes to the caller.
  void Build();
  /// Makes the native window (hidden) and shows it, giving the focus to the first stop.
  void Show();
  void Hide();
  /// The native window while Show has shown it (and Hide not hidden it again), else nullptr.
  TNativeForm* ShownWindow() const { return HasNative() && shown_ ? window_ : nullptr; }
  /// Closes the window: the main form tells its host, which ends the application; any other
  /// form hides.
  void Close();

  /// The control holding the focus, or nullptr.
  TWindowedControl* FocusedControl() const override { return focused_; }
  void SetFocusedControl(TWindowedControl* control) override { focused_ = control; }
  TKeyboardHost* AsKeyboardHost() override { return this; }
  TForm* AsForm() override { return this; }
  /// The keyboard stops in order: enabled, visible controls that are stops, by TabOrder.
  std::vector<TWindowedControl*> TabStops() const;
  bool KeyFrom(TWindowedControl& from, TKey key, TShiftState shift, bool down) override;

  void SetProperty(std::string_view name, const TPropValue& value) override;
  void SetEvent(std::string_view name, TNotifyEvent handler) override;

  // Called by the widget set; each handles the event inside the form's error report.
  void NativeCloseRequested() noexcept override;
  void NativeGrown() noexcept override;
  /// Gives the focus back to the control that had it last, if it still shows.
  void NativeActivated() noexcept override;

 protected:
  virtual void DoCreate();
  std::unique_ptr<TNativeControl> CreateNative(TNativeControls& factory, TNativeControl* parent) override;
  void FocusNative(TFocusReason reason) override { window_->SetFocus(reason); }

 private:
  TFormSetup setup_;
  TBorderStyle border_style_ = TBorderStyle::bsSizeable;
  TBorderIcons border_icons_;
  TNotifyEvent on_create_;
  TWindowedControl* focused_ = nullptr;
  TNativeForm* window_ = nullptr;  // valid while HasNative()
  bool shown_ = false;
  keyboard::EnterState enter_;
};
