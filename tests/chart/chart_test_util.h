/*
 * Packs the many positional arguments of LogChart::DrawLogGrid into a struct with defaults, so a
 * test changes just the fields it is about. DrawGrid unpacks a GridArgs into that call and returns
 * the two scales which DrawLogGrid hands back through its last two parameters. The default colours
 * are pairwise distinct, so a recorded colour identifies its slot.
 */
#pragma once

#include <cstdint>

#include "chart/log_chart.h"
#include "common/color.h"
#include "tests/support/recording_canvas.h"

namespace quarvel::chart::testutil {

// Colours that tell the slots apart.
inline TDisplayColors ChartColors() {
  TDisplayColors colors;
  colors[TDisplayColors::Background] = common::MakeColor(10, 20, 30);
  colors[TDisplayColors::Curve] = common::MakeColor(200, 0, 0);
  colors[TDisplayColors::Grid] = common::MakeColor(0, 200, 0);
  colors[TDisplayColors::Text] = common::MakeColor(0, 0, 200);
  colors[TDisplayColors::Phase] = common::MakeColor(200, 200, 0);
  colors[TDisplayColors::Overlay] = common::MakeColor(0, 200, 200);
  colors[TDisplayColors::Marker] = common::MakeColor(200, 0, 200);
  return colors;
}

// The arguments of DrawLogGrid; the default is a 458 × 400 chart from 20 Hz to 20 kHz at
// 10 Hz per bin, ±20 dB in 5 dB steps.
struct GridArgs {
  std::uint16_t width = 458;
  std::uint16_t height = 400;
  std::uint16_t upperBin = 2000;
  std::uint16_t lowerBin = 2;
  std::uint16_t linesGapDb = 5;
  std::uint16_t rangeDb = 20;
  std::uint32_t sampleRate = 20480;
  // The bin width is sampleRate / (2 × halfSize), here 20480 / 2048 = 10 Hz, so the default bins 2
  // and 2000 are 20 Hz and 20 kHz.
  std::uint16_t halfSize = 1024;
  bool markersShown = false;
  std::uint16_t markerX1 = 0;
  std::uint16_t markerX2 = 0;
  bool thirdOctave = false;
};

// x is in pixels per unit of ln(frequency), y in pixels per dB.
struct Scales {
  double x = 0.0;
  double y = 0.0;
};

inline Scales DrawGrid(LogChart& chart, platform::Canvas& canvas, const GridArgs& a,
                       const TDisplayColors& colors = ChartColors()) {
  Scales s;
  chart.DrawLogGrid(canvas, a.width, a.height, colors, a.upperBin, a.lowerBin, a.linesGapDb, a.rangeDb, a.sampleRate,
                    a.halfSize, a.markersShown, a.markerX1, a.markerX2, a.thirdOctave, s.x, s.y);
  return s;
}

}  // namespace quarvel::chart::testutil
