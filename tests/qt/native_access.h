// The Qt 6 widget set's native widgets, for tests that drive them directly (compiled into the
// tests only: tests/qt/native_access.cpp).
#pragma once

class QWidget;
class QRadioButton;
namespace qt {
class TitleBar;
}  // namespace qt
class TNativeControl;
class TNativeRadioGroup;
class TRadioGroup;

/// The widget of a native control (a control's Native()), or nullptr for none.
QWidget* QtWidget(const TNativeControl* native);
/// The native group of a radio group (its Native(), as the group made it), or nullptr before it
/// is made.
TNativeRadioGroup* NativeGroupOf(const TRadioGroup& group);
/// The radio button of item `index` of a native radio group (NativeGroupOf), or nullptr.
QRadioButton* QtRadioItem(const TNativeRadioGroup* group, int index);
/// The frame a top-level `window` draws itself (DrawOwnFrame), or nullptr when it has none.
qt::TitleBar* TitleBarOf(const QWidget& window);
