// The single-line edit field: its text, the selection in characters, and copying the selection
// to the clipboard.
#pragma once

#include "toolkit/control.h"

class TEdit : public TWindowedControl {
 public:
  explicit TEdit(TComponent* owner);
  std::string_view ClassName() const override { return "TEdit"; }
  TEdit* AsEdit() override { return this; }
  /// `control` as an edit field (or one made from it), or nullptr: for binding fields.
  static TEdit* Of(TControl& control) { return control.AsEdit(); }
  keyboard::Role KeyRole() const override { return keyboard::Role::Edit; }

  /// How the field shows its text: as it is, or one mask character per character. Fixed once the
  /// native field exists.
  TEchoMode EchoMode() const { return echo_mode_; }

  /// Whether the field holds a secret (a password): its text then leaves it only marked as one,
  /// by the copy step and by every way the widget set offers (TEditState::Secret), and no input
  /// method reaches it. Fixed once the native field exists.
  bool Secret() const { return secret_; }
  void SetSecret(bool secret) { secret_ = secret; }

  /// The name assistive technology (a screen reader) announces the field by, instead of the
  /// text next to it. Never shown on screen.
  const std::string& AccessibleName() const { return accessible_name_; }
  void SetAccessibleName(const std::string& name);

  /// Start and length of the selection, in characters (the native field counts UTF-16 units).
  int SelStart() const;
  int SelLength() const;
  void SetSelection(int start, int length);

  /// Selects the whole text; does nothing when the text is empty.
  void SelectAll();
  /// Hands the selected text to the clipboard, marked as a secret when the field holds one,
  /// unless the field masks its text or nothing is selected.
  void CopyToClipboard();

  void SetProperty(std::string_view name, const TPropValue& value) override;
  /// The native field's own copy: CopyToClipboard, its failures reported as the layer's are.
  void NativeCopyRequested() noexcept override;

 protected:
  std::unique_ptr<TNativeControl> CreateNative(TNativeControls& factory, TNativeControl* parent) override;
  // A field's height does not depend on its text (which may be a password: it is not measured).
  int PlannedHeight() const override { return NativeControls().MeasureControl(TSizedKind::Edit, "").Height; }
  void FocusNative(TFocusReason reason) override { edit_->SetFocus(reason); }

 private:
  struct TCharRange {
    int Start;
    int Length;
  };
  /// The native selection counted in characters of `text`, the field's text.
  TCharRange SelectionIn(const std::string& text) const;

  TEchoMode echo_mode_ = TEchoMode::emNormal;
  bool secret_ = false;
  std::string accessible_name_;
  TNativeEdit* edit_ = nullptr;  // valid while HasNative()
};
