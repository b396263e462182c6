#pragma once

#include <array>

#include <QWidget>

class QLabel;

namespace quarvel::mainwindow {

// The five panels of the status bar side by side. Each is at least as wide as designed and
// grows to its text; the status bar is kept wide enough for all of them, so that no readout
// is ever cut.
class StatusPanels : public QWidget {
 public:
  static constexpr int kCount = 5;

  explicit StatusPanels(QWidget* parent);

  const QLabel& Panel(int index) const { return *panels_.at(static_cast<std::size_t>(index)); }
  // Writes a panel's text, so that the window keeps room for it.
  void SetText(int index, const QString& text);

 private:
  std::array<QLabel*, kCount> panels_{};
};

}  // namespace quarvel::mainwindow
