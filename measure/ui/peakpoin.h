#pragma once

#include <cstdint>

#include <QWidget>

#include "common/color.h"

namespace quarvel::measure::ui {

// A level lamp: a filled rectangle or circle that shows `Pon` while the last peak lay above
// its threshold and `Poff` otherwise.
class Peakpoin : public QWidget {
 public:
  enum class Shape { Rectangle, Circle };

  explicit Peakpoin(QWidget* parent = nullptr);

  // The sample value of 0 dB. Set it before `level`: the threshold is converted once.
  std::uint16_t referenz() const { return referenz_; }
  void setReferenz(std::uint16_t referenz) { referenz_ = referenz; }

  // The switching level in dB relative to `referenz`, stored as a threshold in sample units;
  // it reads back rounded to 0.01 dB, or -100 for a threshold of 0 or 1.
  double level() const;
  void setLevel(double decibels);
  std::uint16_t threshold() const { return threshold_; }

  common::TColor Pon() const { return pon_; }
  void setPon(common::TColor color);
  common::TColor Poff() const { return poff_; }
  void setPoff(common::TColor color);

  Shape shape() const { return shape_; }
  void setShape(Shape shape);

  // Lights the lamp when |peak| is above the threshold; a peak equal to it leaves it dark.
  void ShowPeak(std::int32_t peak);
  // The colour the lamp shows now.
  common::TColor brushColor() const { return lit_ ? pon_ : poff_; }
  bool lit() const { return lit_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::uint16_t referenz_ = 32767;
  std::uint16_t threshold_ = 32767;
  common::TColor pon_ = common::MakeColor(255, 0, 0);
  common::TColor poff_ = common::kBlack;
  Shape shape_ = Shape::Rectangle;
  bool lit_ = false;
};

}  // namespace quarvel::measure::ui
