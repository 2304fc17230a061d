// Standard controls: button, single-line edit field, check box and label.
#pragma once

#include "controls.h"

class TButton : public TWinControl {
 public:
  explicit TButton(TComponent* owner) : TWinControl(owner) {}
  std::string_view ClassName() const override { return "TButton"; }
  keyboard::Role KeyRole() const override { return keyboard::Role::Button; }
  /// Runs the button's OnClick, as a mouse click would.
  void Click() override { TWinControl::Click(); }
};

enum class TEchoMode { emNormal, emNone, emPassword };

class TEdit : public TWinControl {
 public:
  explicit TEdit(TComponent* owner);
  std::string_view ClassName() const override { return "TEdit"; }
  keyboard::Role KeyRole() const override { return keyboard::Role::Edit; }

  TEchoMode EchoMode() const { return echo_mode_; }
  void SetEchoMode(TEchoMode mode) { echo_mode_ = mode; }

  /// Start and length of the selection, in characters.
  int SelStart() const;
  int SelLength() const;
  void SetSelection(int start, int length);

  /// Selects the whole text; does nothing when the text is empty.
  void SelectAll();
  /// Hands the selected text to the clipboard, unless the field masks its text or nothing is
  /// selected.
  void CopyToClipboard();

  void SetProperty(std::string_view name, const TPropValue& value) override;

 private:
  TEchoMode echo_mode_ = TEchoMode::emNormal;
  bool auto_select_ = false;
  bool read_only_ = false;
  int max_length_ = 0;
};

enum class TCheckBoxState { cbUnchecked, cbChecked };

class TCheckBox : public TWinControl {
 public:
  explicit TCheckBox(TComponent* owner);
  std::string_view ClassName() const override { return "TCheckBox"; }
  keyboard::Role KeyRole() const override { return keyboard::Role::CheckBox; }

  /// True while the box is ticked, read from the native control.
  bool Checked() const;
  void SetChecked(bool checked);

  void SetProperty(std::string_view name, const TPropValue& value) override;

 protected:
  void InitializeHandle() override;

 private:
  bool checked_ = false;
};

class TLabel : public TControl {
 public:
  explicit TLabel(TComponent* owner);
  std::string_view ClassName() const override { return "TLabel"; }
};

/// Number of characters in UTF-8 text (bytes that do not continue a character).
int Utf8Length(std::string_view text);
/// The `count` characters of UTF-8 `text` that begin at character `start` (from 0).
std::string Utf8Copy(std::string_view text, int start, int count);
