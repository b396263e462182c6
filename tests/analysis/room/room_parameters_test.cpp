#include "analysis/room/room_parameters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/decaying_noise.h"

namespace quarvel::analysis {
namespace {

constexpr double kRate = 48000;

// Amplitude of a decay whose energy falls by 60 dB in t60 seconds.
double Envelope(double t, double t60) { return std::exp(-3 * std::log(10.0) * t / t60); }

struct BandDecay {
  double centre_hz;
  double t60_s;
};

// Per band, a linear sweep through a sixth of an octave around its centre: a signal of that
// band whose envelope is flat, so that the decay is the envelope's alone; each band decays at its
// own rate. Plus a white noise floor 60 dB below the level of the first 10 ms.
std::vector<double> DecayingBands(const std::vector<BandDecay>& decays, double seconds, unsigned seed) {
  const std::size_t length = static_cast<std::size_t>(seconds * kRate);
  std::vector<double> sum(length);
  for (const BandDecay& decay : decays) {
    const double low = decay.centre_hz * std::pow(2, -1.0 / 12), high = decay.centre_hz * std::pow(2, 1.0 / 12);
    for (std::size_t n = 0; n < length; ++n) {
      const double t = static_cast<double>(n) / kRate;
      const double phase = 2 * std::numbers::pi * (low * t + (high - low) * t * t / (2 * seconds));
      sum[n] += std::cos(phase) * Envelope(t, decay.t60_s);
    }
  }
  std::mt19937 random(seed);
  std::normal_distribution<double> normal;
  double start_energy = 0;
  const std::size_t start = static_cast<std::size_t>(0.010 * kRate);
  for (std::size_t n = 0; n < start; ++n) start_energy += sum[n] * sum[n];
  const double start_rms = std::sqrt(start_energy / static_cast<double>(start));
  for (double& x : sum) x += start_rms * 1e-3 * normal(random);
  return sum;
}

const BandParameters& BandAt(const RoomAcoustics& room, double nominal_hz) {
  for (const BandParameters& band : room.bands) {
    if (band.band && band.band->nominal_hz == nominal_hz) return band;
  }
  throw std::out_of_range("no band");
}

// Third-octave bands an octave apart keep each decay to itself: an octave band's filter lets a
// neighbour of another decay through only 20 dB down, which bends the late decay.
TEST(RoomParametersTest, ReverberationTimesOfDecayingBandsMatchTheirBandsWithinTwoPercent) {
  const std::vector<BandDecay> decays = {{125, 2.0}, {250, 1.7}, {500, 1.4}, {1000, 1.1},
                                         {2000, 0.8}, {4000, 0.55}, {8000, 0.3}};
  const RoomAcoustics room = AnalyseRoom(DecayingBands(decays, 3.0, 11), kRate, BandSpacing::Third);
  for (const BandDecay& decay : decays) {
    SCOPED_TRACE(decay.centre_hz);
    const RoomParameters& p = BandAt(room, decay.centre_hz).parameters;
    ASSERT_TRUE(p.edt && p.t20 && p.t30);
    EXPECT_NEAR(p.t20->seconds / decay.t60_s, 1, 0.02);
    EXPECT_NEAR(p.t30->seconds / decay.t60_s, 1, 0.02);
    EXPECT_NEAR(p.edt->seconds / decay.t60_s, 1, 0.05);
    EXPECT_LT(p.t30->correlation, -0.99);
  }
}

// h²(t) = e^(−a·t): early energy to t is 1 − e^(−a·t) of the whole.
TEST(RoomParametersTest, ClarityDefinitionAndCentreTimeOfAnExponentialDecayMatchTheClosedForm) {
  for (double t60 : {0.3, 1.0, 2.0}) {
    SCOPED_TRACE(t60);
    std::vector<double> response(static_cast<std::size_t>(4 * t60 * kRate));
    for (std::size_t n = 0; n < response.size(); ++n) response[n] = Envelope(static_cast<double>(n) / kRate, t60);
    const RoomParameters p = AnalyseRoom(response, kRate, BandSpacing::Octave).bands.back().parameters;
    const double a = 6 * std::log(10.0) / t60;
    const auto clarity = [a](double t) { return 10 * std::log10((1 - std::exp(-a * t)) / std::exp(-a * t)); };
    ASSERT_TRUE(p.c50_db && p.c80_db && p.d50_percent && p.ts_ms);
    EXPECT_NEAR(*p.c80_db, clarity(0.080), 0.1);
    EXPECT_NEAR(*p.c50_db, clarity(0.050), 0.1);
    EXPECT_NEAR(*p.d50_percent / (100 * (1 - std::exp(-a * 0.050))), 1, 0.005);
    EXPECT_NEAR(*p.ts_ms / (1000 / a), 1, 0.005);
    ASSERT_TRUE(p.t30);
    EXPECT_NEAR(p.t30->seconds / t60, 1, 0.01);
  }
}

TEST(RoomParametersTest, AFitWhoseRangeTheDynamicRangeDoesNotReachIsNotMeasurable) {
  // A 1 s decay over a floor 30 dB down: EDT (needs 20 dB) yes, T20 (35 dB) and T30 (45 dB) no.
  std::mt19937 random(3);
  std::normal_distribution<double> normal;
  std::vector<double> response(static_cast<std::size_t>(2 * kRate));
  for (std::size_t n = 0; n < response.size(); ++n) {
    response[n] = normal(random) * (Envelope(static_cast<double>(n) / kRate, 1.0) + 0.0316);
  }
  const RoomParameters p = AnalyseRoom(response, kRate, BandSpacing::Octave).bands.back().parameters;
  EXPECT_TRUE(p.edt.has_value());
  EXPECT_FALSE(p.t20.has_value());
  EXPECT_FALSE(p.t30.has_value());
}

TEST(RoomParametersTest, ResponsesWithoutADecayAreRefusedWithTheReason) {
  EXPECT_THROW(
      {
        try {
          AnalyseRoom(std::vector<double>(48000), kRate, BandSpacing::Octave);
        } catch (const std::invalid_argument& e) {
          EXPECT_STREQ(e.what(), "The response is silent.");
          throw;
        }
      },
      std::invalid_argument);
  std::vector<double> spike(100);
  spike[10] = 1;
  EXPECT_THROW(AnalyseRoom(spike, kRate, BandSpacing::Third), std::invalid_argument);

  std::mt19937 random(5);
  std::normal_distribution<double> normal;
  std::vector<double> steady(48000);
  for (double& x : steady) x = normal(random);
  try {
    AnalyseRoom(steady, kRate, BandSpacing::Octave);
    FAIL() << "steady noise was analysed";
  } catch (const std::invalid_argument& e) {
    EXPECT_NE(std::string(e.what()).find("no decay above the noise"), std::string::npos) << e.what();
  }
}

// After a little silence, the slow fluctuations of the 31.5 Hz band of steady noise rose and
// fell by 8 dB in some noises (seeds 1, 7 and 12 here), and that "decay" got a clarity.
TEST(RoomParametersTest, SteadyNoiseAfterSilenceHasNoDecayInAnyBand) {
  for (unsigned seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE(seed);
    const std::vector<double> response = testing::DecayingNoise(0, 1.0, 0, seed);
    try {
      const RoomAcoustics room = AnalyseRoom(response, kRate, BandSpacing::Octave);
      FAIL() << "analysed; 31.5 Hz: C80 " << BandAt(room, 31.5).parameters.c80_db.value_or(0);
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find("holds no decay in any band"), std::string::npos) << e.what();
    }
  }
}

// A narrow band's decay may hold level for a while (two modes beating) before it falls into the
// noise. A late fit over that plateau came out nearly flat, its line met the noise past the
// response's end, and the tail it added held the whole curve near the plateau's level (seed 1
// of the first case, seed 2 of the second).
TEST(RoomParametersTest, ADecayThatHoldsLevelBeforeTheNoiseIsStillCutWhereItMeetsTheNoise) {
  struct Plateau {
    double level_db;      // reached at 600 dB/s
    double falls_db_per_s;
    double lasts_s;       // then nothing but the noise at −56 dB
  };
  for (const Plateau p : {Plateau{-38, 15, 0.1}, Plateau{-40, 5, 0.06}}) {
    for (unsigned seed = 1; seed <= 5; ++seed) {
      SCOPED_TRACE(std::to_string(std::lround(p.level_db)) + " dB, seed " + std::to_string(seed));
      std::mt19937 random(seed);
      std::normal_distribution<double> normal;
      std::vector<double> response(static_cast<std::size_t>(1.3 * kRate));
      const double reached_s = -p.level_db / 600;
      for (std::size_t n = 0; n < response.size(); ++n) {
        const double t = static_cast<double>(n) / kRate;
        const double db = t < reached_s ? -600 * t
                                        : (t < reached_s + p.lasts_s ? p.level_db - p.falls_db_per_s * (t - reached_s) : -400);
        response[n] = normal(random) * (std::pow(10.0, db / 20) + std::pow(10.0, -56.0 / 20));
      }
      const EnergyDecay decay(response, kRate);
      EXPECT_LT(static_cast<double>(decay.Truncation()) / kRate, 0.6);
      EXPECT_LT(decay.SchroederDbAt(decay.Truncation() - 1), -44);
    }
  }
}

TEST(RoomParametersTest, BandsTooShortForTheResponseSayWhy) {
  std::vector<double> response(static_cast<std::size_t>(0.1 * kRate));
  for (std::size_t n = 0; n < response.size(); ++n) response[n] = Envelope(static_cast<double>(n) / kRate, 0.05);
  const RoomAcoustics room = AnalyseRoom(response, kRate, BandSpacing::Octave);
  EXPECT_EQ(BandAt(room, 31.5).problem, "too short for this band");
  EXPECT_FALSE(BandAt(room, 31.5).parameters.t20.has_value());
  EXPECT_TRUE(BandAt(room, 1000).problem.empty()) << BandAt(room, 1000).problem;
}

}  // namespace
}  // namespace quarvel::analysis
