#include "mainwindow/ui/menu_bar_style.h"

#include <algorithm>

#include <QHelpEvent>
#include <QMenuBar>
#include <QStyleOptionMenuItem>
#include <QToolTip>

namespace quarvel::mainwindow {
namespace {

// Room on both sides of a title's text together; the titles stand edge to edge, as on the
// platform the window was designed for.
constexpr int kTitlePadding = 10;

class TitleHints : public QObject {
 public:
  explicit TitleHints(QMenuBar& bar) : QObject(&bar), bar_(bar) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != &bar_ || event->type() != QEvent::ToolTip) return false;
    const auto* help = static_cast<QHelpEvent*>(event);
    QAction* title = bar_.actionAt(help->pos());
    // An action without a tool tip of its own answers with its caption: that is no hint.
    if (title == nullptr || title->toolTip() == title->text()) {
      QToolTip::hideText();
      event->ignore();
    } else {
      QToolTip::showText(help->globalPos(), title->toolTip(), &bar_, bar_.actionGeometry(title));
    }
    return true;
  }

 private:
  QMenuBar& bar_;
};

}  // namespace

void ShowTitleHints(QMenuBar& bar) { bar.installEventFilter(new TitleHints(bar)); }

MenuBarStyle::MenuBarStyle(QStringList alternatives) : alternatives_(std::move(alternatives)) {}

QSize MenuBarStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                                     const QWidget* widget) const {
  const QSize styled = QProxyStyle::sizeFromContents(type, option, size, widget);
  const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
  if (type != CT_MenuBarItem || item == nullptr || item->text.isEmpty()) return styled;
  int textWidth = size.width();
  if (alternatives_.contains(item->text)) {
    for (const QString& caption : alternatives_) {
      textWidth = std::max(textWidth, item->fontMetrics.size(Qt::TextShowMnemonic, caption).width());
    }
  }
  return {textWidth + kTitlePadding, styled.height()};
}

int MenuBarStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const {
  if (metric == PM_MenuBarItemSpacing) return 0;
  return QProxyStyle::pixelMetric(metric, option, widget);
}

}  // namespace quarvel::mainwindow
