// The system clipboard through Qt: replacing its content with a password, and wiping each
// password once the clipboard no longer offers it; text marked as a secret for clipboard managers;
// the hand-over to an X11 clipboard manager at exit.
#pragma once

#include <QString>

#include <string>

#include "toolkit/native_clipboard.h"

class QMimeData;

namespace qt {

/// The type that marks an offer as a secret ("secret"): KDE's clipboard manager, whose convention
/// it is, neither keeps nor shows such an offer; other managers may or may not read it.
inline constexpr char kSecretHint[] = "x-kde-passwordManagerHint";

/// A new offer of `text` (sharing it) as plain text, marked as a secret when `secret`.
QMimeData* TextOffer(const QString& text, bool secret = true);
/// Whether `mime` is marked as a secret.
bool IsSecretText(const QMimeData& mime);

/// The clipboard object of the widget set.
class QtClipboard : public TNativeClipboard {
 public:
  QtClipboard() = default;
  QtClipboard(const QtClipboard&) = delete;
  QtClipboard& operator=(const QtClipboard&) = delete;
  /// Wipes the last text; call after the application (and with it the offer) is gone.
  ~QtClipboard() override;

  /// Replaces the clipboard's content with `utf8` as text, marked as a secret for clipboard
  /// managers when `secret`.
  void SetText(const std::string& utf8, bool secret) override;

  /// Call at exit, before the application goes. On X11, where a clipboard manager runs and the
  /// program still offers the clipboard or PRIMARY (its own copy or the field's), hands the
  /// clipboard over to the manager, answering the manager's requests meanwhile, for up to 0.75 s,
  /// then lets go of both selections. Nothing otherwise.
  void HandOverToManager();

 private:
  QString offered_;  // the text the clipboard offers now, if we set it
};

}  // namespace qt
