// The clipboard's part of the contract every native widget set implements.
#pragma once

#include <string>

/// The system clipboard.
class TNativeClipboard {
 public:
  virtual ~TNativeClipboard() = default;
  /// Replaces the whole system clipboard with `utf8` as text; a `secret` (a password) goes with
  /// the marks that ask clipboard history, sync and managers to neither keep nor show it (Windows:
  /// the formats "ExcludeClipboardContentFromMonitorProcessing", "CanIncludeInClipboardHistory" and
  /// "CanUploadToCloudClipboard" holding 0, "Clipboard Viewer Ignore"; elsewhere the type
  /// x-kde-passwordManagerHint holding "secret"). Failures are silent.
  virtual void SetText(const std::string& utf8, bool secret) = 0;
};

/// The process's clipboard, from the widget set (widgetset.h), made on first use.
TNativeClipboard& NativeClipboard();
