// The application's part of the contract every native widget set implements: readying the
// native layer, the application icon, the message loop, the error box and the program file's
// name. Texts are UTF-8. Icons arrive checked: bitmap images as pixels, PNG images as their
// bytes, which the widget set decodes with the system's reader, leaving out (or, where it must
// have one, keeping the window's own icon instead of) an image the system cannot decode.
#pragma once

#include <string>

class TIcon;
class TNativeForm;

/// The native application: its loop, its error box, its icon and the program file.
class TNativeApplication {
 public:
  virtual ~TNativeApplication() = default;
  /// Readies the native layer, captioning the application `title` (Win32 makes its application
  /// window, which carries the task-bar button).
  virtual void Init(const std::string& title) = 0;
  /// Gives the application the icon its windows show (Win32: through the application window,
  /// the task-bar button too).
  virtual void SetIcon(const TIcon& icon) = 0;
  /// Runs the message loop until Terminate; blocks while idle.
  virtual void Run() = 0;
  /// Makes Run return once the messages already waiting have been dispatched.
  virtual void Terminate() = 0;
  /// The modal error box: error icon, OK (the default) and Cancel. True when answered OK.
  /// `text` separates lines with carriage returns. `owner`, when not null, is the window the box
  /// belongs to (the layer hands the main form's while it shows): the window system keeps the box
  /// above it and gives it the keyboard.
  virtual bool ErrorBox(const std::string& caption, const std::string& text, TNativeForm* owner) = 0;
  /// Full path of the running program file, UTF-8.
  virtual std::string ProgramFileName() const = 0;
};

/// The process's native application, from the widget set (widgetset.h), made on first use.
TNativeApplication& NativeApplication();
