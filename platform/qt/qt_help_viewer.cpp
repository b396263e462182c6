/*
 * Shows the bundled help in one reused browser window and leads F1 in menus to it. An event filter
 * on the whole application sees key presses before their widgets do; the highlighted action's
 * context number becomes the anchor in the document chosen by the help file's name. The window is
 * made on first use and kept, so the query methods allow for its absence. F1 passes through
 * untouched until a context-help file is set.
 */
#include "platform/qt/qt_help_viewer.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTextBrowser>
#include <optional>

#include "common/fatal.h"

// A static library keeps its resources only when something names them.
static void InitHelpResources() { Q_INIT_RESOURCE(help); }

namespace quarvel::platform::qt {
namespace {

std::optional<int> HelpContextOf(const QAction* action) {
  if (action == nullptr) return std::nullopt;
  bool ok = false;
  // An unset property fails to convert, so "no context" stays distinct from context 0.
  const int context = action->property(kHelpContextProperty).toInt(&ok);
  if (!ok) return std::nullopt;
  return context;
}

// The context of the item highlighted in a menu or menu bar, else of the menu itself.
std::optional<int> HighlightedContext(QObject* watched) {
  if (const auto* menu = qobject_cast<QMenu*>(watched)) {
    if (const auto context = HelpContextOf(menu->activeAction())) return context;
    return HelpContextOf(menu->menuAction());
  }
  if (const auto* bar = qobject_cast<QMenuBar*>(watched)) return HelpContextOf(bar->activeAction());
  return std::nullopt;
}

}  // namespace

QString HelpDocumentFor(std::string_view helpFile) {
  QString name = QString::fromUtf8(helpFile.data(), static_cast<qsizetype>(helpFile.size()));
  // Without a separator lastIndexOf gives -1, and mid(0) keeps the whole name. Both slashes count:
  // "C:\HELP\QVL.HLP" becomes "QVL.HLP".
  name = name.mid(name.lastIndexOf(QRegularExpression(QStringLiteral("[/\\\\]"))) + 1);
  if (name.compare(QLatin1String("QVL.HLP"), Qt::CaseInsensitive) == 0) return QStringLiteral("qrc:/help/qvl.html");
  if (name.compare(QLatin1String("QVLE.HLP"), Qt::CaseInsensitive) == 0) return QStringLiteral("qrc:/help/qvle.html");
  return {};
}

QtHelpViewer::QtHelpViewer() {
  InitHelpResources();
  QApplication::instance()->installEventFilter(this);
}

// Defined here because the header only declares QTextBrowser, and unique_ptr needs the full type
// to delete it. Qt drops the event filter by itself when this object dies.
QtHelpViewer::~QtHelpViewer() = default;

void QtHelpViewer::ShowContents(std::string_view helpFile) { Show(helpFile, QStringLiteral("contents")); }

void QtHelpViewer::ShowContext(std::string_view helpFile, int context) { Show(helpFile, QString::number(context)); }

void QtHelpViewer::Show(std::string_view helpFile, const QString& anchor) {
  const QString document = HelpDocumentFor(helpFile);
  if (document.isEmpty()) {
    common::ReportNotice(
        {.text = "Cannot find the help file " + std::string(helpFile) + ".", .caption = "", .icon = common::MessageIcon::Error});
    return;
  }
  if (!browser_) {
    browser_ = std::make_unique<QTextBrowser>();
    browser_->resize(640, 480);
  }
  QUrl url(document);
  url.setFragment(anchor);
  browser_->setSource(url);
  // Scrolls again when the same anchor is asked for after the reader moved away.
  browser_->scrollToAnchor(anchor);
  // The title comes from the loaded document, so it is read after setSource.
  browser_->setWindowTitle(browser_->documentTitle());
  browser_->show();
  browser_->raise();
  browser_->activateWindow();
}

QUrl QtHelpViewer::ShownSource() const { return browser_ ? browser_->source() : QUrl(); }

bool QtHelpViewer::WindowVisible() const { return browser_ && browser_->isVisible(); }

bool QtHelpViewer::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(event)->key() != Qt::Key_F1) return false;
  // Looked up before the menus close, since closing them loses the highlighted item.
  const auto context = HighlightedContext(watched);
  if (!context || contextHelpFile_.empty()) return false;
  // The menu closes, as it does when the platform's help opens.
  while (QWidget* popup = QApplication::activePopupWidget()) popup->close();
  ShowContext(contextHelpFile_, *context);
  // Consumes the key, so the menu does not handle it as well.
  return true;
}

}  // namespace quarvel::platform::qt
