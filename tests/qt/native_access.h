// The Qt 6 widget set's native widgets, for tests that drive them directly (compiled into the
// tests only: tests/qt/native_access.cpp).
#pragma once

class QWidget;
class QRadioButton;
class TNativeControl;
class TNativeRadioGroup;

/// The widget of a native control (a control's Native()), or nullptr for none.
QWidget* QtWidget(const TNativeControl* native);
/// The radio button of item `index` of a native radio group (TRadioGroup::NativeGroup()), or
/// nullptr.
QRadioButton* QtRadioItem(const TNativeRadioGroup* group, int index);
