// The Qt 6 widget set's view of the component layer's controls, for tests that drive the
// native widgets directly.
#pragma once

class QWidget;
class QRadioButton;
class TControl;
class TRadioGroup;

/// The native widget of a control whose handle exists, or nullptr.
QWidget* QtWidget(const TControl& control);
/// The native radio button of item `index` of a radio group, or nullptr.
QRadioButton* QtRadioItem(const TRadioGroup& group, int index);
