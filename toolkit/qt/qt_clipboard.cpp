// The system clipboard through Qt.
#include "toolkit/qt/qt_clipboard.h"

#include <QAbstractNativeEventFilter>
#include <QClipboard>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMimeData>
#include <QTimer>
#include <QtGui/qguiapplication_platform.h>

#include <chrono>

#include "toolkit/qt/qt_text.h"
#include "toolkit/qt/qt_x11.h"

namespace qt {

namespace {

// How long a clipboard manager may take to read the clipboard at exit. One that answers at all
// does so within milliseconds; the process ends this long after its window at most.
constexpr std::chrono::milliseconds kManagerLimit(750);

// Ends `loop` when the manager's answer to `request` arrives among the X events Qt reads.
class ManagerAnswer : public QAbstractNativeEventFilter {
 public:
  ManagerAnswer(const ClipboardManagerRequest& request, QEventLoop& loop) : request_(request), loop_(loop) {}
  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t" || !request_.IsAnswer(message)) return false;
    loop_.quit();
    return true;
  }

 private:
  const ClipboardManagerRequest& request_;
  QEventLoop& loop_;
};

}  // namespace

QtClipboard::~QtClipboard() { WipeString(offered_); }

void QtClipboard::SetText(const std::string& utf8, bool secret) {
  // As for the field: we keep a reference to the text the clipboard offers and wipe it once the
  // next offer has replaced it.
  QString previous = std::move(offered_);
  offered_ = ToQString(utf8);
  QGuiApplication::clipboard()->setMimeData(TextOffer(offered_, secret), QClipboard::Clipboard);
  WipeString(previous);
}

void QtClipboard::HandOverToManager() {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (!clipboard->ownsClipboard() && !clipboard->ownsSelection()) return;
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (x11 == nullptr || x11->connection() == nullptr) return;
  // Qt's X11 clipboard makes the same request while it is torn down, but then waits up to 5 s
  // for the answer, the window already gone and the password still offered: a manager that
  // holds the CLIPBOARD_MANAGER selection but never answers (xfce4-clipman 1.6) kept the process
  // alive that long. Here Qt's loop answers the manager's requests for the clipboard while we
  // wait, for a short time; afterwards the program offers nothing, so Qt has nothing to hand
  // over and does not wait.
  const ClipboardManagerRequest request(x11->connection());
  if (!request.Sent()) return;  // no manager: Qt does not wait either
  // The answer cannot slip by before the filter is in place: Qt hands X events on only while
  // its loop runs.
  QEventLoop loop;
  ManagerAnswer answer(request, loop);
  QCoreApplication::instance()->installNativeEventFilter(&answer);
  QTimer::singleShot(kManagerLimit, &loop, &QEventLoop::quit);
  loop.exec(QEventLoop::ExcludeUserInputEvents);
  QCoreApplication::instance()->removeNativeEventFilter(&answer);
  // A manager that took the copy owns the clipboard now; what the program still owns it lets
  // go of, as it would by ending (Qt frees the offers; the copy's text is wiped when this
  // object goes).
  if (clipboard->ownsClipboard()) clipboard->clear(QClipboard::Clipboard);
  if (clipboard->ownsSelection()) clipboard->clear(QClipboard::Selection);
}

QMimeData* TextOffer(const QString& text, bool secret) {
  auto* mime = new QMimeData;
  mime->setText(text);
  // Asks clipboard managers and history tools to neither keep nor show the text.
  if (secret) mime->setData(QString::fromLatin1(kSecretHint), QByteArrayLiteral("secret"));
  return mime;
}

bool IsSecretText(const QMimeData& mime) { return mime.hasFormat(QString::fromLatin1(kSecretHint)); }

}  // namespace qt
