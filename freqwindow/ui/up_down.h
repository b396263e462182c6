#pragma once

#include <functional>

#include <QWidget>

class QToolButton;

namespace quarvel::freqwindow::ui {

// The spin control `wert`: two arrow buttons beside the edit field. Each click reports one
// step up (+1) or down (−1); the window moves the position and shows it in the edit field.
class UpDown : public QWidget {
 public:
  explicit UpDown(QWidget* parent = nullptr);
  void OnStep(std::function<void(int direction)> handler) { step_ = std::move(handler); }
  QToolButton& UpButton() const { return *up_; }
  QToolButton& DownButton() const { return *down_; }

 private:
  QToolButton* up_;
  QToolButton* down_;
  std::function<void(int)> step_;
};

}  // namespace quarvel::freqwindow::ui
