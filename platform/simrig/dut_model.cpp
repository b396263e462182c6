/*
 * Reduces every kind of device model to a delay and a list of taps, so that one convolution can
 * serve them all.
 */
#include "platform/simrig/dut_model.h"

#include <algorithm>

#include "platform/simrig/room_model.h"

namespace quarvel::platform::simrig {

namespace {

// Leading zero taps become delay, so that the convolution only runs over the response.
DutFilter FromImpulseResponse(std::vector<double> response) {
  const auto first = std::find_if(response.begin(), response.end(), [](double v) { return v != 0.0; });
  // An empty or all-zero response keeps one zero tap, since taps must not be empty.
  if (first == response.end()) return DutFilter{0, {0.0}};
  const auto last = std::find_if(response.rbegin(), response.rend(), [](double v) { return v != 0.0; });
  DutFilter filter;
  filter.delay = static_cast<std::uint32_t>(first - response.begin());
  // last runs backwards, and its base() lies just past the last non-zero tap, so trailing zeros go
  // too: {0, 0, 0.5, 0, 0.2, 0} becomes delay 2 with taps {0.5, 0, 0.2}.
  filter.taps.assign(first, last.base());
  return filter;
}

}  // namespace

DutFilter BuildDutFilter(const DutModel& model, std::uint32_t sampleRate) {
  switch (model.kind) {
    case DutKind::Wire:
      return DutFilter{0, {1.0}};
    case DutKind::GainDelay:
      return DutFilter{model.delay, {model.gain}};
    case DutKind::Fir:
      return FromImpulseResponse(model.fir);
    case DutKind::Room:
      return FromImpulseResponse(RoomImpulseResponse(sampleRate));
  }
  return DutFilter{0, {0.0}};
}

}  // namespace quarvel::platform::simrig
