#include "platform/simrig/room_model.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

namespace quarvel::platform::simrig {

namespace {

constexpr double kSpeedOfSound = 343.0;      // m/s
constexpr double kDistance = 1.5;            // m, loudspeaker to microphone
constexpr double kHeight = 1.0;              // m, both above the floor
constexpr double kDirectGain = 0.25;         // keeps the default output level clear of clipping
constexpr double kFloorAbsorption = 0.8;
constexpr double kTailStart = 0.008;         // s after the direct sound
constexpr double kReverbTime = 0.25;         // s to fall by 60 dB
constexpr double kTailToDirectEnergy = 0.25;
constexpr double kRingOut = 0.05;            // s for the 50 Hz high-pass to die away
constexpr std::uint32_t kTailSeed = 4711;

// A transposed direct form II biquad after the audio EQ cookbook.
class Biquad {
 public:
  static Biquad HighPass(double frequency, double q, double rate) {
    const double w = 2.0 * std::numbers::pi * frequency / rate;
    const double alpha = std::sin(w) / (2.0 * q);
    const double c = std::cos(w);
    return Biquad((1.0 + c) / 2.0, -(1.0 + c), (1.0 + c) / 2.0, 1.0 + alpha, -2.0 * c, 1.0 - alpha);
  }
  static Biquad Peak(double frequency, double q, double gainDb, double rate) {
    const double w = 2.0 * std::numbers::pi * frequency / rate;
    const double alpha = std::sin(w) / (2.0 * q);
    const double c = std::cos(w);
    const double a = std::pow(10.0, gainDb / 40.0);
    return Biquad(1.0 + alpha * a, -2.0 * c, 1.0 - alpha * a, 1.0 + alpha / a, -2.0 * c, 1.0 - alpha / a);
  }
  static Biquad HighShelf(double frequency, double gainDb, double rate) {
    const double w = 2.0 * std::numbers::pi * frequency / rate;
    const double a = std::pow(10.0, gainDb / 40.0);
    const double alpha = std::sin(w) / 2.0 * std::sqrt(2.0);  // shelf slope 1
    const double c = std::cos(w);
    const double r = 2.0 * std::sqrt(a) * alpha;
    return Biquad(a * ((a + 1.0) + (a - 1.0) * c + r), -2.0 * a * ((a - 1.0) + (a + 1.0) * c),
                  a * ((a + 1.0) + (a - 1.0) * c - r), (a + 1.0) - (a - 1.0) * c + r,
                  2.0 * ((a - 1.0) - (a + 1.0) * c), (a + 1.0) - (a - 1.0) * c - r);
  }

  void Run(std::vector<double>& signal) {
    for (double& x : signal) {
      const double y = b0_ * x + s1_;
      s1_ = b1_ * x - a1_ * y + s2_;
      s2_ = b2_ * x - a2_ * y;
      x = y;
    }
  }

 private:
  Biquad(double b0, double b1, double b2, double a0, double a1, double a2)
      : b0_(b0 / a0), b1_(b1 / a0), b2_(b2 / a0), a1_(a1 / a0), a2_(a2 / a0) {}
  double b0_, b1_, b2_, a1_, a2_;
  double s1_ = 0.0, s2_ = 0.0;
};

std::size_t Samples(double seconds, double rate) {
  return static_cast<std::size_t>(std::lround(seconds * rate));
}

double Energy(const std::vector<double>& x) {
  double sum = 0.0;
  for (double v : x) sum += v * v;
  return sum;
}

}  // namespace

std::vector<double> RoomImpulseResponse(std::uint32_t sampleRate) {
  const double rate = sampleRate;
  const double reflectedPath = 2.0 * std::hypot(kDistance / 2.0, kHeight);
  const std::size_t directAt = Samples(kDistance / kSpeedOfSound, rate);
  const std::size_t reflectionAt = Samples(reflectedPath / kSpeedOfSound, rate);
  const std::size_t tailAt = directAt + Samples(kTailStart, rate);
  const std::size_t tailLength = Samples(kReverbTime, rate);

  // The room: direct sound, floor reflection and a diffuse tail of noise, darkened by a
  // one-pole low-pass and decaying 60 dB over the reverb time, its energy a fixed share of
  // the direct sound's at every rate.
  std::vector<double> response(tailAt + tailLength + Samples(kRingOut, rate), 0.0);
  response[directAt] = kDirectGain;
  response[reflectionAt] += kDirectGain * kFloorAbsorption * kDistance / reflectedPath;
  std::mt19937 random(kTailSeed);
  std::normal_distribution<double> gauss(0.0, 1.0);
  std::vector<double> tail(tailLength);
  const double decay = std::log(1000.0) / (kReverbTime * rate);
  double smoothed = 0.0;
  for (std::size_t i = 0; i < tailLength; ++i) {
    smoothed += 0.4 * (gauss(random) - smoothed);
    tail[i] = smoothed * std::exp(-decay * static_cast<double>(i));
  }
  const double scale = kDirectGain * std::sqrt(kTailToDirectEnergy / Energy(tail));
  for (std::size_t i = 0; i < tailLength; ++i) response[tailAt + i] += scale * tail[i];

  // Everything the microphone hears has come through the loudspeaker. Corners above the band
  // of a low rate are pulled below its Nyquist frequency.
  const double top = 0.4 * rate;
  Biquad::HighPass(50.0, std::numbers::sqrt2 / 2.0, rate).Run(response);
  Biquad::Peak(std::min(900.0, top), 3.0, 6.0, rate).Run(response);
  Biquad::HighShelf(std::min(8000.0, top), -4.0, rate).Run(response);
  return response;
}

}  // namespace quarvel::platform::simrig
