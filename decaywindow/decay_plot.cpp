/*
 * Reduces each band's decay to a curve of limited length with one fit line, and derives the plot's
 * two axes from all the curves together. Bands without a decay are left out; if none has one, endS
 * stays 0 and the floor is -20 dB.
 */
#include "decaywindow/decay_plot.h"

#include <algorithm>
#include <cmath>

#include "decaywindow/acoustics_rows.h"

namespace quarvel::decaywindow {
namespace {

constexpr double kHighestFloorDb = -20;
constexpr double kLowestFloorDb = -100;

}  // namespace

DecayPlot MakeDecayPlot(const analysis::RoomAcoustics& room, std::size_t points) {
  DecayPlot plot;
  double lowest = 0;
  double longestTimed = 0;
  for (const analysis::BandParameters& band : room.bands) {
    if (!band.decay) continue;
    const analysis::EnergyDecay& decay = *band.decay;
    DecayCurve curve;
    curve.name = BandName(band.band);
    const std::size_t size = decay.Truncation();
    // Rounds size / (points - 1) up, which keeps the count within points: 48000 samples at 1000
    // points give a stride of 49 and 980 levels.
    const std::size_t stride = std::max<std::size_t>(1, (size + points - 2) / (points - 1));
    curve.stepS = static_cast<double>(stride) / decay.Rate();
    for (std::size_t n = 0; n < size; n += stride) curve.levelDb.push_back(decay.SchroederDbAt(n));
    const analysis::RoomParameters& p = band.parameters;
    if (p.t30) {
      curve.fit = p.t30;
      curve.fitName = "T30";
    } else if (p.t20) {
      curve.fit = p.t20;
      curve.fitName = "T20";
    } else if (p.edt) {
      curve.fit = p.edt;
      curve.fitName = "EDT";
    }
    const double length = static_cast<double>(size) / decay.Rate();
    plot.endS = std::max(plot.endS, length);
    // A band with only an EDT does not count as timed, though its EDT line is still drawn.
    if (p.t20 || p.t30) longestTimed = std::max(longestTimed, length);
    lowest = std::min(lowest, *std::min_element(curve.levelDb.begin(), curve.levelDb.end()));
    plot.curves.push_back(std::move(curve));
  }
  if (longestTimed > 0) plot.endS = longestTimed;
  // floor moves away from zero for negative levels: -43.2 dB gives a floor of -50, and -5 dB gives
  // -10, which the clamp lowers to -20.
  plot.floorDb = std::clamp(10 * std::floor(lowest / 10), kLowestFloorDb, kHighestFloorDb);
  return plot;
}

}  // namespace quarvel::decaywindow
