// Forms: building a window from its stored definition, showing it, its keyboard rules and
// closing it.
#include "toolkit/form.h"

#include <algorithm>

#include "toolkit/component_loader.h"
#include "toolkit/form_stream_reader.h"
#include "toolkit/icon.h"
#include "toolkit/resource_list.h"

// Names are compared with string_view literals, whose lengths are known while compiling (a plain
// literal's is counted by a call at run time, with -Os).
using namespace std::string_view_literals;

TForm::TForm(TComponent* owner) : TWindowedControl(owner) {}

TForm::~TForm() = default;

void TForm::Setup(const TFormSetup& setup) {
  setup_ = setup;
  SetErrorSink(setup.Host);
}

void TForm::Build() {
  const TLResource* entry = ResourceList().Find(ClassName());
  if (entry != nullptr && !entry->Value.empty()) {
    LoadComponentTree(*this, ReadFormStream(entry->Value));
    try {
      DoCreate();
    } catch (...) {
      if (ErrorSink() != nullptr) ErrorSink()->HandleException(this);
      else throw;
    }
  }
}

void TForm::DoCreate() {
  if (on_create_) on_create_(this);
}

void TForm::Show() {
  CreateNativeIfMissing();
  if (focused_ == nullptr) {
    const auto stops = TabStops();
    if (!stops.empty()) stops.front()->SetFocus();
  }
  window_->SetVisible(true);
  shown_ = true;
}

TWindowFrame FrameOf(TBorderStyle style, const TBorderIcons& icons) {
  TWindowFrame frame;
  frame.TitleBar = style != TBorderStyle::bsNone;
  frame.Sizeable = style == TBorderStyle::bsSizeable || style == TBorderStyle::bsSizeToolWin;
  frame.ToolWindow = style == TBorderStyle::bsToolWindow || style == TBorderStyle::bsSizeToolWin;
  frame.DialogFrame = style == TBorderStyle::bsDialog;
  frame.SystemMenu = frame.TitleBar && icons.SystemMenu;
  const bool normal = style == TBorderStyle::bsSingle || style == TBorderStyle::bsSizeable;
  frame.Minimize = frame.SystemMenu && normal && icons.Minimize;
  frame.Maximize = frame.SystemMenu && normal && icons.Maximize && frame.Sizeable;
  return frame;
}

std::unique_ptr<TNativeControl> TForm::CreateNative(TNativeControls& factory, TNativeControl*) {
  TFormState state;
  state.Frame = FrameOf(border_style_, border_icons_);
  state.MainWindow = setup_.MainForm;
  auto native = MakeNative(state, window_, [&] { return factory.CreateForm(state, *this); });
  // No icon of its own: the window shows the application's, as the widget set made it.
  if (setup_.Icon != nullptr && !setup_.Icon->Empty()) window_->ShowApplicationIcon();
  return native;
}

void TForm::Hide() {
  if (HasNative()) window_->SetVisible(false);
  shown_ = false;
}

void TForm::Close() {
  if (setup_.MainForm && setup_.Host != nullptr) setup_.Host->MainFormClosed();
  else Hide();
}

void TForm::NativeCloseRequested() noexcept {
  RunReported(ErrorSink(), this, [this] { Close(); });
}

void TForm::NativeGrown() noexcept {
  RunReported(ErrorSink(), this, [this] {
    if (!FrameOf(border_style_, border_icons_).Sizeable && window_ != nullptr) window_->TakeBackNormalState();
  });
}

void TForm::NativeActivated() noexcept {
  // Without this the window itself would keep the focus (Win32 gives it the frame), or the
  // focus would be where the toolkit decides (Qt).
  RunReported(ErrorSink(), this, [this] {
    if (focused_ != nullptr && focused_ != this && focused_->HasNative() && focused_->Visible())
      focused_->SetFocus(TFocusReason::Activation);
  });
}

std::vector<TWindowedControl*> TForm::TabStops() const {
  std::vector<TWindowedControl*> stops;
  for (int i = 0; i < ControlCount(); ++i) {
    TWindowedControl* control = Controls(i)->AsWindowedControl();
    // In tab order, ties in the order of the controls: each goes in after those of a tab order
    // not above its own (a handful of controls; a stable sort would add the library's merge
    // code to the program file).
    if (control != nullptr && control->TabStop() && control->Enabled() && control->Visible())
      stops.insert(std::upper_bound(stops.begin(), stops.end(), control->TabOrder(),
                                    [](int order, const TWindowedControl* c) { return order < c->TabOrder(); }),
                   control);
  }
  return stops;
}

bool TForm::KeyFrom(TWindowedControl& from, TKey key, TShiftState shift, bool down) {
  const auto action = keyboard::Decide(from.KeyRole(), &from, key, shift, down, enter_);
  switch (action) {
    case keyboard::Action::PassOn:
      return false;
    case keyboard::Action::Swallow:
      return true;
    case keyboard::Action::FocusNext:
    case keyboard::Action::FocusPrev: {
      const auto stops = TabStops();
      const auto at = std::find(stops.begin(), stops.end(), &from);
      const int index = at == stops.end() ? -1 : static_cast<int>(at - stops.begin());
      const bool forward = action == keyboard::Action::FocusNext;
      const int next = keyboard::Wrap(index, static_cast<int>(stops.size()), forward ? 1 : -1);
      if (next >= 0)
        stops[static_cast<std::size_t>(next)]->SetFocus(forward ? TFocusReason::Tab : TFocusReason::Backtab);
      return true;
    }
    case keyboard::Action::ChooseNext:
      from.ChooseNextItem(1);
      return true;
    case keyboard::Action::ChoosePrev:
      from.ChooseNextItem(-1);
      return true;
    case keyboard::Action::Click:
      from.KeyboardClick();
      return true;
  }
  return false;
}

void TForm::SetProperty(std::string_view name, const TPropValue& value) {
  if (name == "BorderStyle"sv) {
    const auto& ident = IdentOf(*this, name, value);
    static constexpr std::pair<std::string_view, TBorderStyle> kStyles[] = {
        {"bsNone", TBorderStyle::bsNone},
        {"bsSingle", TBorderStyle::bsSingle},
        {"bsSizeable", TBorderStyle::bsSizeable},
        {"bsDialog", TBorderStyle::bsDialog},
        {"bsToolWindow", TBorderStyle::bsToolWindow},
        {"bsSizeToolWin", TBorderStyle::bsSizeToolWin}};
    for (const auto& [n, style] : kStyles)
      if (ident == n) return void(border_style_ = style);
    BadValue(name);
  } else if (name == "BorderIcons"sv) {
    if (value.kind != TPropValue::Kind::Set) BadValue(name);
    border_icons_ = {false, false, false, false};
    for (const auto& icon : value.names) {
      if (icon == "biSystemMenu"sv) border_icons_.SystemMenu = true;
      else if (icon == "biMinimize"sv) border_icons_.Minimize = true;
      else if (icon == "biMaximize"sv) border_icons_.Maximize = true;
      else if (icon == "biHelp"sv) border_icons_.Help = true;
      else BadValue(name);
    }
  } else if (name == "ClientWidth"sv) {
    SetBounds({Left(), Top(), IntegerIn(*this, name, value, 0, kMaxCoordinate), Height()});
  } else if (name == "ClientHeight"sv) {
    SetBounds({Left(), Top(), Width(), IntegerIn(*this, name, value, 0, kMaxCoordinate)});
  } else if (name == "LCLVersion"sv) {
    (void)TextOf(*this, name, value);  // the designer's version stamp: a text, which nothing needs
  } else if (name == "Position"sv) {
    if (IdentOf(*this, name, value) != "poDesigned"sv) BadValue(name);  // the only placement used
  } else {
    TWindowedControl::SetProperty(name, value);
  }
}

void TForm::SetEvent(std::string_view name, TNotifyEvent handler) {
  if (name == "OnCreate"sv) on_create_ = std::move(handler);
  else TWindowedControl::SetEvent(name, std::move(handler));
}
