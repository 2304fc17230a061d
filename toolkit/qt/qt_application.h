// The Qt application: QApplication, its loop and its error box (qt_application.cpp), and the
// widget set's entry point.
#pragma once

#include <memory>

#include "toolkit/native_application.h"

namespace qt {

class QtClipboard;

/// The application object of the widget set; at exit it hands `clipboard` over to a clipboard
/// manager before the QApplication goes, so `clipboard` must outlive it.
std::unique_ptr<TNativeApplication> MakeApplication(QtClipboard& clipboard);

}  // namespace qt
