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

/// A top-level window. Left/Top/Width/Height give its client area on the screen.
class TForm : public TWinControl, public TKeyboardHost {
 public:
  explicit TForm(TComponent* owner);
  ~TForm() override;
  std::string_view ClassName() const override { return "TForm"; }

  TBorderStyle BorderStyle() const { return border_style_; }
  const TBorderIcons& BorderIcons() const { return border_icons_; }
  const std::string& VersionStamp() const { return version_stamp_; }

  /// Reads the definition stored under the class's name, then fires OnCreate. Without a
  /// definition the form keeps its defaults. Failures of OnCreate are reported and building goes
  /// on; any other failure passes to the caller.
  void Build();
  /// Makes the native window (hidden) and shows it, giving the focus to the first stop.
  void Show();
  void Hide();
  /// Closes the window; closing the main form ends the application.
  void Close();

  /// The control holding the focus, or nullptr.
  TWinControl* FocusedControl() const override { return focused_; }
  void SetFocusedControl(TWinControl* control) override { focused_ = control; }
  /// The keyboard stops in order: enabled, visible controls that are stops, by TabOrder.
  std::vector<TWinControl*> TabStops() const;
  bool KeyFrom(TWinControl& from, TKey key, TShiftState shift, bool down) override;

  void SetProperty(std::string_view name, const TPropValue& value) override;
  void SetEvent(std::string_view name, TNotifyEvent handler) override;
  void Loaded() override;

  // Called by the widget set.
  /// The user asked to close the window (title bar, system menu, keyboard).
  void WSCloseRequested();

 protected:
  virtual void DoCreate();
  std::unique_ptr<TWSControl> CreateNative(TWidgetSet& widget_set, TWSControl* parent) override;
  void InitializeHandle() override;

 private:
  TBorderStyle border_style_ = TBorderStyle::bsSizeable;
  TBorderIcons border_icons_;
  std::string version_stamp_;
  TNotifyEvent on_create_;
  TWinControl* focused_ = nullptr;
  keyboard::EnterState enter_;
};
