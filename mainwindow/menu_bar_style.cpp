#include "mainwindow/menu_bar_style.h"

#include <algorithm>

#include <QStyleOptionMenuItem>

namespace quarvel::mainwindow {
namespace {

// Room on both sides of a title's text together; the titles stand edge to edge, as on the
// platform the window was designed for.
constexpr int kTitlePadding = 10;

}  // namespace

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
