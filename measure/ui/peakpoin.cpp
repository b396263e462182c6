/*
 * Paints one lamp that lights when a peak's magnitude exceeds its threshold. setLevel converts
 * decibels relative to the reference into that threshold, ShowPeak compares with it, and
 * paintEvent draws the outcome. The level itself is not kept, so level() returns a value
 * recomputed from the rounded threshold.
 */
#include "measure/ui/peakpoin.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <QPainter>

#include "common/rounding.h"
#include "platform/qt/qt_color.h"

namespace quarvel::measure::ui {

Peakpoin::Peakpoin(QWidget* parent) : QWidget(parent) {}

double Peakpoin::level() const {
  // A zero reference has no level either; it reads like a closed threshold.
  if (threshold_ <= 1 || referenz_ == 0) return -100.0;
  const long double ratio = static_cast<long double>(threshold_) / referenz_;
  // Rounded to hundredths of a decibel: 3277 against 32767 gives -1999.92, then -2000, and so
  // -20.0.
  return static_cast<double>(common::RoundHalfEven(2000.0L * std::log10(ratio))) / 100.0;
}

void Peakpoin::setLevel(double decibels) {
  const long double value = referenz_ * std::pow(10.0L, static_cast<long double>(decibels) / 20.0L);
  // Levels above what 16 bits hold stop at the largest threshold instead of wrapping.
  const std::int64_t rounded = common::RoundHalfEven(std::min(value, 65535.0L));
  threshold_ = static_cast<std::uint16_t>(std::max<std::int64_t>(rounded, 0));
}

void Peakpoin::setPon(common::TColor color) {
  pon_ = color;
  update();
}

void Peakpoin::setPoff(common::TColor color) {
  poff_ = color;
  update();
}

void Peakpoin::setShape(Shape shape) {
  shape_ = shape;
  update();
}

void Peakpoin::ShowPeak(std::int32_t peak) {
  // Widened first, since the magnitude of the lowest 32-bit value does not fit in 32 bits. A peak
  // equal to the threshold leaves the lamp dark.
  const bool lit = std::llabs(static_cast<long long>(peak)) > threshold_;
  if (lit == lit_) return;
  lit_ = lit;
  update();
}

void Peakpoin::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  painter.setPen(Qt::black);
  painter.setBrush(platform::qt::ToQColor(brushColor()));
  // The outline reaches one pixel past the rectangle at the right and bottom and would be cut off
  // there.
  const QRect box = rect().adjusted(0, 0, -1, -1);
  if (shape_ == Shape::Circle) {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.drawEllipse(box);
  } else {
    painter.drawRect(box);
  }
}

}  // namespace quarvel::measure::ui
