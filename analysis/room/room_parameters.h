#pragma once
// Room-acoustic parameters of an impulse response, per band and broadband, as ISO 3382-1 and
// -2 define them: EDT, T20 and T30 from least-squares fits of the energy decay, C50, C80, D50
// and the centre time Ts.
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "analysis/room/energy_decay.h"
#include "analysis/room/octave_bands.h"

namespace quarvel::analysis {

struct DecayFit {
  double seconds;      // the time of a 60 dB decay at the fitted slope
  double correlation;  // of the levels with time over the fit range, −1 for a perfect line
  double start_s;      // the fit line over its range, seconds after the onset and dB
  double end_s;
  double start_db;
  double end_db;
};

struct RoomParameters {
  std::optional<DecayFit> edt;  // each empty where the dynamic range does not reach its range
  std::optional<DecayFit> t20;
  std::optional<DecayFit> t30;
  std::optional<double> c50_db;
  std::optional<double> c80_db;
  std::optional<double> d50_percent;
  std::optional<double> ts_ms;
};

// The least-squares line through the decay's Schroeder curve between two levels (dB re the
// onset), when the curve reaches the lower level and the noise lies at least 10 dB below it.
std::optional<DecayFit> FitDecay(const EnergyDecay& decay, double upper_db, double lower_db);

RoomParameters ParametersOf(const EnergyDecay& decay);

struct BandParameters {
  std::optional<Band> band;  // empty: broadband
  std::optional<EnergyDecay> decay;
  RoomParameters parameters;
  std::string problem;  // why the band has no decay, when it has none
};

struct RoomAcoustics {
  std::vector<BandParameters> bands;  // low to high, then broadband last
};

// Every band of `spacing` below the rate's Nyquist limit and the whole response, all from the
// broadband onset. A band less than 20 dB above its noise (the range EDT needs) has no decay. Throws std::invalid_argument for a response that is silent or too short
// for any band.
RoomAcoustics AnalyseRoom(std::span<const double> response, double rate_hz, BandSpacing spacing);

}  // namespace quarvel::analysis
