#pragma once

#include <cstdint>
#include <vector>

namespace quarvel::platform::simrig {

// What the simulated rig's output drives on its way to the measurement input.
enum class DutKind {
  Wire,       // nothing but the rig's latency
  GainDelay,  // `gain`, `delay` samples late
  Fir,        // the impulse response `fir`, h[0] first
  Room,       // a loudspeaker in a room, picked up 1.5 m away
};

struct DutModel {
  DutKind kind = DutKind::Room;
  double gain = 1.0;          // GainDelay only
  std::uint32_t delay = 0;    // GainDelay only, samples
  std::vector<double> fir;    // Fir only; at least one tap

  static DutModel Wire() { return {DutKind::Wire, 1.0, 0, {}}; }
  static DutModel GainDelay(double gain, std::uint32_t delay) { return {DutKind::GainDelay, gain, delay, {}}; }
  static DutModel Fir(std::vector<double> taps) { return {DutKind::Fir, 1.0, 0, std::move(taps)}; }
  static DutModel Room() { return {DutKind::Room, 1.0, 0, {}}; }
};

// A model reduced to one filter at one sample rate: out[n] = Σ taps[k] · in[n − delay − k].
struct DutFilter {
  std::uint32_t delay = 0;
  std::vector<double> taps;  // never empty
};

// The filter of `model` at `sampleRate` Hz (only the room depends on the rate). An Fir model
// without taps gives a single zero tap: the device under test is silent.
DutFilter BuildDutFilter(const DutModel& model, std::uint32_t sampleRate);

// The room's floor of acoustic noise, dBFS (RMS re 32768).
constexpr double kRoomNoiseDbfs = -70.0;

}  // namespace quarvel::platform::simrig
