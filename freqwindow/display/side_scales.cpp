#include "freqwindow/display/side_scales.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "chart/curve_support.h"

namespace quarvel::freqwindow {
namespace {

constexpr int kTickLength = 4;
constexpr int kLabelGap = 2;
constexpr int kDelayDivisions = 10;
// Finer than a hundredth of a millisecond (half a sample at 48 kHz) no driver is aligned by.
constexpr double kSmallestDelayStepMs = 0.01;
// The scale holds the curve but for its 5 % highest and 5 % lowest columns, so that the spikes
// of a notch or the noise past a band's end do not squash the curve the band shows.
constexpr double kOutlierShare = 0.05;

std::string Number(double value, int decimals, char decimalSeparator) {
  std::array<char, 64> buffer{};
  std::snprintf(buffer.data(), buffer.size(), "%.*f", decimals, value);
  std::string text(buffer.data());
  std::replace(text.begin(), text.end(), '.', decimalSeparator);
  return text;
}

// Just enough decimals to tell two neighbouring labels of `step` apart.
int DecimalsOf(double step) { return std::max(0, static_cast<int>(std::ceil(-std::log10(step) - 1e-9))); }

}  // namespace

int DrawRightScale(platform::Canvas& canvas, int right, int height, std::span<const TScaleTick> ticks,
                   common::TColor color, common::TColor background) {
  const platform::Font font = canvas.CurrentFont();
  canvas.SetFontColor(color);
  canvas.SetBrushColor(background);
  canvas.SetPenColor(color);
  canvas.SetPenStyle(platform::PenStyle::Solid);
  // Negative for a size in points, so adding half of it centres a label on its row.
  const double halfFont = canvas.FontHeight() * 0.5;
  struct Rows {
    int top;
    int bottom;
  };
  std::vector<Rows> taken;
  int widest = 0;
  for (const TScaleTick& tick : ticks) {
    const platform::Size extent = canvas.TextExtent(tick.text);
    const int top = chart::ToPixel(tick.y + halfFont);
    const int bottom = top + extent.cy;
    if (top < 0 || bottom > height) continue;
    const bool overlaps = std::any_of(taken.begin(), taken.end(),
                                      [&](const Rows& r) { return top < r.bottom && r.top < bottom; });
    if (overlaps) continue;
    taken.push_back({top, bottom});
    const int row = chart::ToPixel(tick.y);
    canvas.MoveTo(right - kTickLength, row);
    canvas.LineTo(right + 1, row);
    canvas.TextOut(right - kTickLength - kLabelGap - extent.cx, top, tick.text);
    widest = std::max(widest, extent.cx);
  }
  canvas.SetFont(font);
  return widest == 0 ? right : right - kTickLength - 2 * kLabelGap - widest;
}

std::optional<TDelayScale> ChooseDelayScale(std::vector<double> valuesMs) {
  std::erase_if(valuesMs, [](double v) { return !std::isfinite(v); });
  if (valuesMs.empty()) return std::nullopt;
  std::sort(valuesMs.begin(), valuesMs.end());
  const auto cut = static_cast<std::size_t>(std::floor(kOutlierShare * static_cast<double>(valuesMs.size() - 1)));
  const double low = valuesMs[cut];
  const double high = valuesMs[valuesMs.size() - 1 - cut];
  // The smallest 1-2-5 step whose divisions hold the curve with at least half a step to spare
  // at either edge once the centre is rounded to a step.
  double step = std::max(kSmallestDelayStepMs, (high - low) / (kDelayDivisions - 2));
  for (int decade = 0; decade < 24; ++decade) {
    const double base = kSmallestDelayStepMs * std::pow(10.0, decade);
    const auto fits = [&](double s) { return high - low <= (kDelayDivisions - 2) * s; };
    if (fits(base)) { step = base; break; }
    if (fits(2 * base)) { step = 2 * base; break; }
    if (fits(5 * base)) { step = 5 * base; break; }
  }
  const double centre = std::round((low + high) * 0.5 / step) * step;
  return TDelayScale{.lowMs = centre - kDelayDivisions / 2 * step,
                     .highMs = centre + kDelayDivisions / 2 * step,
                     .stepMs = step};
}

double DelayRow(const TDelayScale& scale, double ms, int height) {
  return height * (scale.highMs - ms) / (scale.highMs - scale.lowMs);
}

std::vector<TScaleTick> DelayTicks(const TDelayScale& scale, int height, char decimalSeparator) {
  std::vector<TScaleTick> ticks;
  const int decimals = DecimalsOf(scale.stepMs);
  const double first = std::round(scale.lowMs / scale.stepMs);
  for (int i = 1; i < kDelayDivisions; ++i) {
    double ms = (first + i) * scale.stepMs;
    if (std::abs(ms) < scale.stepMs * 0.5) ms = 0.0;  // no "-0.00"
    ticks.push_back({DelayRow(scale, ms, height), Number(ms, decimals, decimalSeparator) + " ms"});
  }
  return ticks;
}

std::vector<TScaleTick> PercentTicks(double yc, double yScale, double gainDb, int height, char decimalSeparator) {
  std::vector<TScaleTick> ticks;
  for (const double mantissa : {1.0, 5.0, 2.0}) {
    for (int decade = 2; decade >= -4; --decade) {
      const double percent = mantissa * std::pow(10.0, decade);
      if (percent > 100.0) continue;
      const double y = yc - (20.0 * std::log10(percent / 100.0) + gainDb) * yScale;
      if (y < 0.0 || y > height) continue;
      ticks.push_back({y, Number(percent, std::max(0, -decade), decimalSeparator) + " %"});
    }
  }
  return ticks;
}

}  // namespace quarvel::freqwindow
