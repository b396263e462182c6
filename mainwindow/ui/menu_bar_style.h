#pragma once

#include <QProxyStyle>
#include <QStringList>

class QMenuBar;

namespace quarvel::mainwindow {

// The menu bar's look with narrower titles, so that all of the main window's titles fit its
// designed width, and with the titles whose caption changes as wide as their widest caption,
// so that the titles after them stay where they are.
class MenuBarStyle : public QProxyStyle {
 public:
  // `alternatives`: captions one title takes in turn (e.g. "RUN" and "STOP").
  explicit MenuBarStyle(QStringList alternatives);

  QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                         const QWidget* widget) const override;
  int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override;

 private:
  QStringList alternatives_;
};

// The hints of the bar's titles shown as their tool tips, as the menus show their items' hints.
void ShowTitleHints(QMenuBar& bar);

}  // namespace quarvel::mainwindow
