#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include <QWidget>

#include "measure/ui/peakpoin.h"

class QPushButton;

namespace quarvel::measure::ui {

// "LEVEL SETUP": the peaks of both input channels, six lamps each, while the output plays
// noise. A tool window on top of the others; closing it destroys it.
class TForm4 : public QWidget {
 public:
  static constexpr int kRows = 6;

  // `owner` is the main window; `onOk` ends level setup when the window closes (OK or not).
  TForm4(QWidget* owner, std::function<void()> onOk);

  // Moves the window beside `ownerFrame` (the main window's frame, top edges level): on its
  // right, or on its left when the screen has no room on the right.
  void PlaceBeside(const QRect& ownerFrame);

  // Left channel (the time-correction reference) to the "ATC" column, right to "IN".
  void ShowLevels(std::int32_t left, std::int32_t right);

  const Peakpoin& atcLed(int row) const { return *atc_[static_cast<std::size_t>(row)]; }
  const Peakpoin& inLed(int row) const { return *in_[static_cast<std::size_t>(row)]; }
  QPushButton& okButton() const { return *ok_; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  std::array<Peakpoin*, kRows> atc_{};
  std::array<Peakpoin*, kRows> in_{};
  QPushButton* ok_ = nullptr;
  std::function<void()> onOk_;
  bool ended_ = false;
};

}  // namespace quarvel::measure::ui
