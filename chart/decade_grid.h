#pragma once

#include <span>
#include <string_view>

namespace quarvel::chart {

// How densely the decade frequency grid is drawn and labelled, from sparse A to dense D.
enum class DecadeGridLevel { A, B, C, D };

// The level for a chart of xScale pixels per unit of natural-log frequency: below 70 A, below
// 180 B, below 300 C, else D (about 161, 414 and 691 pixels per decade).
DecadeGridLevel SelectDecadeGridLevel(double xScale);

// One vertical line of the decade grid; an empty label draws the line alone.
struct DecadeGridLine {
  double freq = 0.0;  // Hz
  std::string_view label;
};

// The lines of a level in drawing order: 20 … 500 Hz, 1 … 20 kHz, 30 … 100 kHz, then
// 600 … 900 Hz. Nothing below 20 Hz; 20 kHz only at level D.
std::span<const DecadeGridLine> DecadeGridLines(DecadeGridLevel level);

}  // namespace quarvel::chart
