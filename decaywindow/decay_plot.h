#pragma once
// What the decay plot shows: each band's energy decay in dB over time and the fit line its
// reverberation time comes from.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "analysis/room/room_parameters.h"

namespace quarvel::decaywindow {

struct DecayCurve {
  std::string name;             // "1000 Hz", "broadband"
  double stepS = 0;             // level k lies at k·stepS after the onset
  std::vector<double> levelDb;  // the Schroeder curve re its start, up to the truncation
  std::optional<analysis::DecayFit> fit;  // T30's line, else T20's, else EDT's; empty: none
  std::string fitName;                    // "T30", "T20", "EDT"
};

struct DecayPlot {
  std::vector<DecayCurve> curves;  // the bands with a decay, low to high, broadband last
  // The time axis runs 0 … endS: the longest curve with a T20 or T30, else the longest. A
  // curve that stays above the noise without a reverberation time would squeeze the others.
  double endS = 0;
  double floorDb = 0;   // the level axis runs 0 … floorDb: the lowest level, down to a 10 dB step
};

// At most `points` levels a curve, evenly spaced; `points` ≥ 2. The floor lies at −20 dB at
// least and −100 dB at most.
DecayPlot MakeDecayPlot(const analysis::RoomAcoustics& room, std::size_t points = 1000);

}  // namespace quarvel::decaywindow
